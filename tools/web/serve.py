#!/usr/bin/env python3
"""Serves the web build's site folder on 127.0.0.1 (tools/web.sh): serve.py DIR PORT [--isolated].

PORT 0 takes a free port; the first line printed names the address served.

Every answer says not to cache it, so that a rebuilt site is what the browser loads. With --isolated it
also sends the cross-origin isolation headers that shared memory (a build with threads) needs.
"""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream",
                      ".webmanifest": "application/manifest+json"}
    isolated = False

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        if self.isolated:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()


def main():
    if len(sys.argv) < 3 or not sys.argv[2].isdigit():
        sys.exit("usage: serve.py DIR PORT [--isolated]")
    Handler.isolated = "--isolated" in sys.argv[3:]
    handler = functools.partial(Handler, directory=sys.argv[1])
    with http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[2])), handler) as server:
        port = server.server_address[1]
        print(f"Serving {sys.argv[1]} at http://127.0.0.1:{port}/ (Ctrl+C to stop)", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
