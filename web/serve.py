#!/usr/bin/env python3
"""serve.py SITE [--port N] [--gzip] [--max-age SECONDS]: serves the static site on 127.0.0.1
only and prints its address. --port 0 picks a free port. --gzip compresses what the browser
accepts compressed, as a production server would. --max-age lets browsers keep every file that
long without asking again, as many static hosts do (without it: they ask every time)."""
import argparse
import functools
import gzip
import http.server
import io
import sys


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json", ".data": "application/octet-stream"}
    compress = False
    max_age = None

    def end_headers(self):
        # By default every reload gets the newest build; offline play is the service worker's
        # business.
        self.send_header("Cache-Control", "no-cache" if self.max_age is None else f"max-age={self.max_age}")
        super().end_headers()

    def send_head(self):
        if not self.compress or "gzip" not in self.headers.get("Accept-Encoding", ""):
            return super().send_head()
        path = self.translate_path(self.path)
        try:
            with open(path, "rb") as f:
                body = gzip.compress(f.read(), 6)
        except (IsADirectoryError, FileNotFoundError, PermissionError):
            return super().send_head()
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        return io.BytesIO(body)

    def log_message(self, format, *args):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--gzip", action="store_true")
    parser.add_argument("--max-age", type=int)
    args = parser.parse_args()
    handler = functools.partial(SiteHandler, directory=args.site)
    SiteHandler.compress = args.gzip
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
