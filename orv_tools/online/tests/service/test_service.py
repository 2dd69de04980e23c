#!/usr/bin/env python3
"""HTTPS test service for the online classes; listens on 127.0.0.1 only.

Usage: test_service.py --cert PEM --key PEM --routes ROUTES.json --log LOG.jsonl

ROUTES.json maps a request path to its answer:
  {"/p": {"status": 200, "body_file": "reply.json", "content_type": "application/json",
          "delay": 0, "schema_file": "schema.json", "headers": [["Location", "/next"]]}}
Relative file names are taken from the routes file's folder. "delay" stalls the answer (seconds).
A path without a route answers 404. Each request appends one JSON line to LOG.jsonl:
method, path, query (ordered [name, value] pairs), headers ([name, value] pairs), body (text),
alpn (the negotiated protocol or null) and, where the route names a schema, "compact" and
"schema_errors" of the body.
The chosen port is printed as the first line of standard output.
"""
import argparse
import http.server
import json
import os
import ssl
import sys
import threading
import time
import urllib.parse

import jsonschema


def check_body(body, schema):
    try:
        value = json.loads(body)
    except ValueError as error:
        return False, ["not JSON: %s" % error]
    compact = json.dumps(value, separators=(",", ":"), ensure_ascii=False) == body
    validator = jsonschema.Draft7Validator(schema)
    return compact, [error.message for error in validator.iter_errors(value)]


def make_handler(routes, base, log_path, lock):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def handle_any(self):
            parsed = urllib.parse.urlsplit(self.path)
            length = int(self.headers.get("Content-Length", "0") or 0)
            body = self.rfile.read(length).decode("utf-8", "replace") if length else ""
            route = routes.get(parsed.path)
            entry = {
                "method": self.command,
                "path": parsed.path,
                "query": urllib.parse.parse_qsl(parsed.query, keep_blank_values=True),
                "headers": [[k, v] for k, v in self.headers.items()],
                "body": body,
                "alpn": self.connection.selected_alpn_protocol(),
            }
            if route and "schema_file" in route:
                with open(os.path.join(base, route["schema_file"]), encoding="utf-8") as f:
                    entry["compact"], entry["schema_errors"] = check_body(body, json.load(f))
            with lock:
                with open(log_path, "a", encoding="utf-8") as log:
                    log.write(json.dumps(entry) + "\n")
            if route is None:
                self.answer(404, b"", "text/plain")
                return
            time.sleep(route.get("delay", 0))
            payload = b""
            if "body_file" in route:
                with open(os.path.join(base, route["body_file"]), "rb") as f:
                    payload = f.read()
            self.answer(route.get("status", 200), payload, route.get("content_type", "application/octet-stream"),
                        route.get("headers", []))

        def answer(self, status, payload, content_type, headers=()):
            try:
                self.send_response(status)
                for name, value in headers:
                    self.send_header(name, value)
                self.send_header("Content-Type", content_type)
                self.send_header("Content-Length", str(len(payload)))
                self.end_headers()
                self.wfile.write(payload)
            except (BrokenPipeError, ConnectionResetError):
                pass

        do_GET = do_POST = do_PUT = do_HEAD = handle_any

    return Handler


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--routes", required=True)
    parser.add_argument("--log", required=True)
    args = parser.parse_args()
    with open(args.routes, encoding="utf-8") as f:
        routes = json.load(f)
    handler = make_handler(routes, os.path.dirname(os.path.abspath(args.routes)), args.log, threading.Lock())
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    # Offered so that the log shows whether a client asked for HTTP/2.
    context.set_alpn_protocols(["h2", "http/1.1"])
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    # Ends with the test: standard input closes when the test program lets go of it.
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
