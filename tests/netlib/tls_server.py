"""HTTPS server on 127.0.0.1 for the client tests.

Usage: tls_server.py CERT KEY. Prints its port on the first line once it
listens; GET answers "secure hello <path>", POST echoes the body."""
import http.server
import ssl
import sys


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def _answer(self, body):
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        self._answer(b"secure hello " + self.path.encode())

    def do_POST(self):
        n = int(self.headers.get("Content-Length", "0"))
        self._answer(b"echo:" + self.rfile.read(n))

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
ctx.load_cert_chain(sys.argv[1], sys.argv[2])
server.socket = ctx.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
