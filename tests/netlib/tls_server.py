"""HTTPS server on 127.0.0.1 for the client tests.

Usage: tls_server.py CERT KEY [LOG]. Prints its port on the first line once
it listens. GET answers "secure hello <path>", POST echoes the body;
/redirect/<code>?<address> answers <code> with Location <address> (decoded).
With LOG, each request is appended to it as one line:
"<Host header> <method> <path> <body>"."""
import http.server
import ssl
import sys
import urllib.parse

LOG = sys.argv[3] if len(sys.argv) > 3 else None


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def _answer(self, status, body, location=None):
        self.send_response(status)
        if location:
            self.send_header("Location", location)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)

    def _serve(self, body):
        if LOG:
            with open(LOG, "ab") as f:
                f.write(("%s %s %s " % (self.headers.get("Host"), self.command, self.path)).encode() + body + b"\n")
        if self.path.startswith("/redirect/"):
            code, _, to = self.path[len("/redirect/"):].partition("?")
            self._answer(int(code), b"moved", urllib.parse.unquote(to))
        elif self.command == "POST":
            self._answer(200, b"echo:" + body)
        else:
            self._answer(200, b"secure hello " + self.path.encode())

    def do_GET(self):
        self._serve(b"")

    def do_POST(self):
        n = int(self.headers.get("Content-Length", "0"))
        self._serve(self.rfile.read(n))

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
ctx.load_cert_chain(sys.argv[1], sys.argv[2])
server.socket = ctx.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
