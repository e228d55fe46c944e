#!/usr/bin/env python3
"""A local HTTPS cross-promotion server for trying the game's promotion and for its tests.

    python3 tools/cp_server/cp_server.py [--port 8443] [--own-id com.quayside.harbour]

At start it makes a self-signed certificate for 127.0.0.1 and localhost (with openssl) and the sample
feeds and pictures (make_samples.py) in a temporary folder, then prints one JSON line on stdout:

    {"port": 8443, "host": "127.0.0.1:8443", "ca_bundle": "/tmp/.../cert.pem", "own_id": "..."}

and on stderr the options that point the game at it:

    quayside --set cross_promotion_host=127.0.0.1:8443 --set ca_bundle=/tmp/.../cert.pem

It serves the samples' files by path (/cp/xmls/googleiconadcp.xml, /cp/images/...). Tests change what a
path answers with one JSON object a line on stdin, each answered by {"ok": true} on stdout:

    {"path": P, "status": 404}                    that status with a short body
    {"path": P, "body": TEXT}                     TEXT (status 200 unless "status" says otherwise)
    {"path": P, "body_hex": HEX}                  the bytes HEX stands for
    {"path": P, "file": NAME}                     the sample file NAME (relative to the samples' folder)
    {"path": P, "redirect": URL}                  302 to URL
    {"path": P, "hang": true}                     accepts and never answers
    {"path": P, "stream": N, "announce": BOOL}    N bytes of filler, with or without a Content-Length
    {"reset": true}                               every path back to the samples

With --cors every answer also allows any page to read it (Access-Control-Allow-Origin: *), as the feeds'
server must for the web build, whose requests are the page's fetch().

The end of stdin stops it (so does Ctrl+C); a port of 0 takes a free one."""

import argparse
import base64
import binascii
import json
import os
import shutil
import socketserver
import ssl
import subprocess
import sys
import tempfile
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_samples  # noqa: E402

STOPPING = threading.Event()
ROUTES = {}
ROUTES_LOCK = threading.Lock()
QUIET = False


def make_certificate(folder):
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
         "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=localhost",
         "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    samples = ""
    cors = False

    def end_headers(self):
        if self.cors:
            self.send_header("Access-Control-Allow-Origin", "*")
        super().end_headers()

    def log_message(self, fmt, *args):
        if not QUIET:
            sys.stderr.write("cp_server: " + (fmt % args) + "\n")

    def send_body(self, status, body, content_type="application/octet-stream"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        with ROUTES_LOCK:
            route = ROUTES.get(path)
        try:
            if route is None:
                self.serve_file(path.lstrip("/"))
            else:
                self.serve_route(route)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
            pass  # the client went away (a cap or a timeout ended the transfer)

    def serve_route(self, route):
        if route.get("hang"):
            STOPPING.wait()
            return
        if "redirect" in route:
            self.send_response(route.get("status", 302))
            self.send_header("Location", route["redirect"])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if "stream" in route:
            total = int(route["stream"])
            self.send_response(200)
            self.send_header("Content-Type", "image/png")
            if route.get("announce"):
                self.send_header("Content-Length", str(total))
            else:
                self.send_header("Connection", "close")
                self.close_connection = True
            self.end_headers()
            chunk = b"\x89PNG\r\n\x1a\n" + b"x" * (65536 - 8)
            sent = 0
            while sent < total and not STOPPING.is_set():
                part = chunk[: min(len(chunk), total - sent)]
                self.wfile.write(part)
                sent += len(part)
            return
        if "file" in route:
            self.serve_file(route["file"], route.get("status", 200))
            return
        if "body_hex" in route:
            body = binascii.unhexlify(route["body_hex"])
        elif "body_b64" in route:
            body = base64.b64decode(route["body_b64"])
        elif "body" in route:
            body = route["body"].encode("utf-8")
        else:
            body = ("status %d\n" % route.get("status", 200)).encode()
        self.send_body(route.get("status", 200), body, route.get("content_type", "application/octet-stream"))

    def serve_file(self, relative, status=200):
        full = os.path.realpath(os.path.join(self.samples, relative))
        if not full.startswith(os.path.realpath(self.samples) + os.sep) or not os.path.isfile(full):
            self.send_body(404, b"not found\n", "text/plain")
            return
        with open(full, "rb") as f:
            body = f.read()
        kind = "text/xml" if full.endswith(".xml") else "image/png"
        self.send_body(status, body, kind)


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, address, context):
        self.context = context
        super().__init__(address, Handler)

    def get_request(self):
        sock, addr = self.socket.accept()
        # The handshake runs in the connection's own thread (finish_request), never in the accept loop.
        return self.context.wrap_socket(sock, server_side=True, do_handshake_on_connect=False), addr

    def finish_request(self, request, client_address):
        try:
            request.settimeout(30)
            request.do_handshake()
            request.settimeout(None)
        except (ssl.SSLError, OSError):
            return  # an untrusting client gives up here
        super().finish_request(request, client_address)

    def handle_error(self, request, client_address):
        pass


def control_loop(server):
    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        try:
            command = json.loads(line)
            with ROUTES_LOCK:
                if command.get("reset"):
                    ROUTES.clear()
                else:
                    ROUTES[command["path"]] = command
            answer = {"ok": True}
        except (ValueError, KeyError, TypeError, AttributeError) as e:
            answer = {"ok": False, "error": str(e)}
        sys.stdout.write(json.dumps(answer) + "\n")
        sys.stdout.flush()
    STOPPING.set()
    server.shutdown()


def main():
    global QUIET
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--port", type=int, default=8443)
    parser.add_argument("--own-id", default=make_samples.OWN_ID, help="the game's own store identifier")
    parser.add_argument("--quiet", action="store_true", help="no line per request on stderr")
    parser.add_argument("--cors", action="store_true", help="let any web page read the answers")
    args = parser.parse_args()
    QUIET = args.quiet
    Handler.cors = args.cors

    folder = tempfile.mkdtemp(prefix="quayside-cp-")
    try:
        cert, key = make_certificate(folder)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server = Server(("127.0.0.1", args.port), context)
        port = server.server_address[1]
        samples = os.path.join(folder, "samples")
        make_samples.build(samples, "https://127.0.0.1:%d" % port, args.own_id)
        Handler.samples = samples
        host = "127.0.0.1:%d" % port
        sys.stdout.write(json.dumps({"port": port, "host": host, "ca_bundle": cert, "own_id": args.own_id}) +
                         "\n")
        sys.stdout.flush()
        sys.stderr.write("cp_server: serving the sample feeds on https://%s (end stdin or Ctrl+C to stop)\n"
                         "cp_server: quayside --set cross_promotion_host=%s --set ca_bundle=%s\n"
                         % (host, host, cert))
        threading.Thread(target=control_loop, args=(server,), daemon=True).start()
        try:
            server.serve_forever(poll_interval=0.1)
        except KeyboardInterrupt:
            pass
        finally:
            STOPPING.set()
            server.server_close()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
