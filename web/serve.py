#!/usr/bin/env python3
"""serve.py SITE [--port N] [--gzip] [--brotli] [--max-age SECONDS]: serves the static site on
127.0.0.1 only and prints its address. --port 0 picks a free port. --gzip compresses what the
browser accepts compressed, as a production server would. --brotli sends Brotli to a browser that
accepts it (gzip to one that does not), from copies compressed once at the highest level before
the address is printed, as a host serving precompressed files does. --max-age lets browsers keep every file that
long without asking again, as many static hosts do (without it: they ask every time)."""
import argparse
import functools
import gzip
import http.server
import io
import os
import sys


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json", ".data": "application/octet-stream"}
    compress = False
    max_age = None
    brotli_copies = {}  # path in the site -> its Brotli bytes

    def end_headers(self):
        # By default every reload gets the newest build; offline play is the service worker's
        # business.
        self.send_header("Cache-Control", "no-cache" if self.max_age is None else f"max-age={self.max_age}")
        super().end_headers()

    def send_head(self):
        accepted = [e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")]
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?")[0].endswith("/"):
            path = os.path.join(path, "index.html")  # the page itself, compressed like the rest
        if "br" in accepted and os.path.realpath(path) in self.brotli_copies:
            encoding, body = "br", self.brotli_copies[os.path.realpath(path)]
        elif self.compress and "gzip" in accepted:
            try:
                with open(path, "rb") as f:
                    encoding, body = "gzip", gzip.compress(f.read(), 6)
            except (IsADirectoryError, FileNotFoundError, PermissionError):
                return super().send_head()
        else:
            return super().send_head()
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        return io.BytesIO(body)

    def log_message(self, format, *args):
        pass


def brotli_copies(site, brotli):
    """Every file of the site compressed at Brotli's highest level, by its real path."""
    copies = {}
    for folder, _, files in os.walk(site):
        for name in files:
            path = os.path.realpath(os.path.join(folder, name))
            with open(path, "rb") as f:
                copies[path] = brotli.compress(f.read(), quality=11)
    return copies


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--gzip", action="store_true")
    parser.add_argument("--brotli", action="store_true")
    parser.add_argument("--max-age", type=int)
    args = parser.parse_args()
    handler = functools.partial(SiteHandler, directory=args.site)
    SiteHandler.compress = args.gzip or args.brotli
    if args.brotli:
        try:
            import brotli
        except ImportError:
            print("serve.py: --brotli needs Python's brotli module (Debian package python3-brotli)", file=sys.stderr)
            return 2
        SiteHandler.brotli_copies = brotli_copies(args.site, brotli)
    SiteHandler.max_age = args.max_age
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    print(f"Serving {args.site} at http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
