#!/bin/sh
# Makes sure the SFTP test account exists and prints its password. The account cannot log in
# interactively (no shell, no home). Its password is random, kept in a root-only file under
# /run and set once per boot, so test processes running side by side agree on it.
set -eu
user="$1"
state=/run/tessalune-sftp
umask 077
mkdir -p "$state"
exec 9>"$state/lock"
flock 9
if ! getent passwd "$user" >/dev/null; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
    rm -f "$state/password"
fi
if [ ! -s "$state/password" ]; then
    head -c 18 /dev/urandom | base64 | tr -d '/+=' >"$state/password.new"
    printf '%s:%s\n' "$user" "$(cat "$state/password.new")" | chpasswd
    mv "$state/password.new" "$state/password"
fi
cat "$state/password"
