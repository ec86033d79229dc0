#!/usr/bin/python3
"""HTTP/HTTPS test server for the update engine's tests, on loopback only.

Prints "PORT <n>" once it listens. Paths:
  /files/<name>[?query]   the file <name> of --root (200, with Content-Length)
  /status/<code>          an empty answer with that status (304, 404, ...)
  /auth/<name>            like /files, but needs basic authentication (--user/--password);
                          otherwise 401 with a WWW-Authenticate challenge
  /short/<n>              announces n bytes and sends n - 1, then closes
  /slow/<n>               announces a large body, sends n bytes, then stalls until the client
                          goes away
  /silent                 reads the request and never answers
  /endless/<name>         a body without a length that never ends (for a file of any name),
                          until the client goes away
  /redirect?to=<address>  302 to that address
  POST /echo              answers 200 with "<Content-Type>|<body>"
Every request is appended to --journal as: <path> <Authorization header or ->.
"""
import argparse
import base64
import http.server
import os
import socketserver
import ssl
import sys
import threading
import time
import urllib.parse


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def journal(self):
        if self.server.journal:
            with self.server.journal_lock, open(self.server.journal, "a", encoding="utf-8") as j:
                j.write("%s %s\n" % (self.path, self.headers.get("Authorization", "-")))

    def send_bytes(self, status, body, length=None):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body) if length is None else length))
        if status == 401:
            self.send_header("WWW-Authenticate", 'Basic realm="updates"')
        self.end_headers()
        if body:
            self.wfile.write(body)
        self.wfile.flush()

    def serve_file(self, name):
        path = os.path.join(self.server.root, os.path.basename(name))
        try:
            with open(path, "rb") as f:
                size = os.fstat(f.fileno()).st_size
                self.send_response(200)
                self.send_header("Content-Length", str(size))
                self.end_headers()
                while True:
                    chunk = f.read(1 << 20)
                    if not chunk:
                        break
                    self.wfile.write(chunk)
        except FileNotFoundError:
            self.send_bytes(404, b"")

    def do_GET(self):
        self.journal()
        parsed = urllib.parse.urlsplit(self.path)
        parts = parsed.path.strip("/").split("/", 1)
        kind, rest = parts[0], (parts[1] if len(parts) > 1 else "")
        if kind == "files":
            self.serve_file(urllib.parse.unquote(rest))
        elif kind == "status":
            self.send_bytes(int(rest), b"")
        elif kind == "auth":
            expected = "Basic " + base64.b64encode(
                ("%s:%s" % (self.server.user, self.server.password)).encode("latin-1")).decode()
            if self.headers.get("Authorization") == expected:
                self.serve_file(urllib.parse.unquote(rest))
            else:
                self.send_bytes(401, b"")
        elif kind == "short":
            n = int(rest)
            self.send_bytes(200, b"x" * (n - 1), length=n)
            self.close_connection = True
        elif kind == "slow":
            n = int(rest)
            self.send_response(200)
            self.send_header("Content-Length", str(n * 1000))
            self.end_headers()
            self.wfile.write(b"s" * n)
            self.wfile.flush()
            self.stall()
        elif kind == "silent":
            self.stall()
        elif kind == "endless":
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            block = b"e" * 65536
            try:
                while not self.server.stopping.is_set():
                    self.wfile.write(block)
            except OSError:
                pass
            self.close_connection = True
        elif kind == "redirect":
            target = urllib.parse.parse_qs(parsed.query).get("to", [""])[0]
            self.send_response(302)
            self.send_header("Location", target)
            self.send_header("Content-Length", "0")
            self.end_headers()
        else:
            self.send_bytes(404, b"")

    def do_POST(self):
        self.journal()
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        if urllib.parse.urlsplit(self.path).path == "/echo":
            kind = self.headers.get("Content-Type", "").encode("latin-1")
            self.send_bytes(200, kind + b"|" + body)
        else:
            self.send_bytes(404, b"")

    def stall(self):
        # Wait until the client closes the connection (or the server stops).
        self.connection.settimeout(0.2)
        while not self.server.stopping.is_set():
            try:
                if self.connection.recv(4096) == b"":
                    break
            except (TimeoutError, ssl.SSLError, OSError) as error:
                if isinstance(error, TimeoutError) or "timed out" in str(error):
                    continue
                break
        self.close_connection = True


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--journal")
    args = parser.parse_args()
    if args.bind not in ("127.0.0.1", "::1"):
        sys.exit("loopback addresses only")
    if args.bind == "::1":
        Server.address_family = __import__("socket").AF_INET6
    server = Server((args.bind, args.port), Handler)
    server.root, server.user, server.password = args.root, args.user, args.password
    server.journal, server.journal_lock = args.journal, threading.Lock()
    server.stopping = threading.Event()
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever(poll_interval=0.1)
    finally:
        server.stopping.set()


if __name__ == "__main__":
    main()
