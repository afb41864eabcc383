#!/usr/bin/python3
"""A small HTTP server for tests on the loopback interface.

It answers from a table of routes (a JSON file that the test rewrites as it goes, read
again for every request): {"/path": {"body": "<file>", "status": 200, "location": "...",
"piece": n, "pause": seconds}}. A route with "location" redirects there (status 302 unless
given); "piece" and "pause" send the body in pieces of n bytes with a pause after each (a
throttled server); any path not in the table answers 404. Every request is appended to the
request log as one JSON line with the request line and the user agent.
"""
import argparse
import json
import os
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

log_lock = threading.Lock()


class Handler(BaseHTTPRequestHandler):
    def do_GET(self):
        with log_lock:
            with open(self.server.request_log, "a", encoding="utf-8") as log:
                log.write(json.dumps({"line": self.requestline,
                                      "agent": self.headers.get("User-Agent", "")}) + "\n")
        try:
            with open(self.server.routes, encoding="utf-8") as routes_file:
                routes = json.load(routes_file)
        except FileNotFoundError:
            routes = {}
        route = routes.get(self.path.split("?", 1)[0])
        if route is None:
            self.send_error(404)
            return
        if "location" in route:
            self.send_response(route.get("status", 302))
            self.send_header("Location", route["location"])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        with open(route["body"], "rb") as body_file:
            body = body_file.read()
        self.send_response(route.get("status", 200))
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        piece = route.get("piece", 0) or len(body) or 1
        pause = route.get("pause", 0)
        try:
            for start in range(0, len(body), piece):
                self.wfile.write(body[start:start + piece])
                self.wfile.flush()
                if pause:
                    time.sleep(pause)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def log_message(self, format, *args):
        sys.stderr.write("%s\n" % (format % args))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--routes", required=True)
    parser.add_argument("--request-log", required=True)
    options = parser.parse_args()
    server = ThreadingHTTPServer((options.host, options.port), Handler)
    server.daemon_threads = True
    server.routes = options.routes
    server.request_log = options.request_log
    server.serve_forever()


if __name__ == "__main__":
    main()
