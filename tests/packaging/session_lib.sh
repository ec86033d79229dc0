# Shared by the packaging tests that run the program on a virtual display: sourced, not run.
# Failing, a web server on a free loopback port, a folder's snapshot, and the X helpers that
# find windows and press keys as a person would (they need xdotool and a display).

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Serves FOLDER over HTTP on a free loopback port, logging to LOG; sets $server (its process)
# and $port. The caller kills $server.
start_web_server() {
    python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$1" >"$2" 2>&1 &
    server=$!
    port=""
    for _ in $(seq 1 100); do
        port=$(sed -n 's/^Serving HTTP on 127\.0\.0\.1 port \([0-9]*\).*/\1/p' "$2")
        [ -n "$port" ] && return 0
        sleep 0.1
    done
    fail "the web server did not start: $(cat "$2")"
}

# Every entry of FOLDER with its mode and size, then every file's SHA-256; the entry named
# EXCLUDED (at the top) is left out.
folder_snapshot() {
    local skip=${2:-}
    (cd "$1" && find . ${skip:+-path "./$skip" -prune -o} -printf '%m %s %p\n' | sort &&
        find . -type f ${skip:+! -name "$skip"} -print0 | sort -z | xargs -0 sha256sum)
}

# The first visible window whose title matches, waiting up to $2 seconds.
window() {
    timeout "$2" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -1
}

visible() {
    xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1
}

# Presses Enter in window $1.
enter() {
    xdotool windowfocus --sync "$1" && xdotool key Return
}

# Whether process $1 has ended (a child that has not been waited for yet counts as ended).
ends() {
    local state
    for _ in $(seq 1 300); do
        state=$(sed -n 's/.*) \(.\).*/\1/p' "/proc/$1/stat" 2>/dev/null)
        [ -n "$state" ] && [ "$state" != Z ] || return 0
        sleep 0.1
    done
    return 1
}
