#!/usr/bin/python3
"""FTP test server for the update engine's tests, on loopback only.

One user with a password and a home folder (--root); prints "PORT <n>" once it listens.
"""
import argparse
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--bind", default="127.0.0.1")
    args = parser.parse_args()
    if args.bind not in ("127.0.0.1", "::1"):
        sys.exit("loopback addresses only")
    logging.basicConfig(level=logging.CRITICAL)
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elr")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.permit_foreign_addresses = False
    server = FTPServer((args.bind, 0), handler)
    print("PORT %d" % server.address[1], flush=True)
    server.serve_forever(timeout=0.1)


if __name__ == "__main__":
    main()
