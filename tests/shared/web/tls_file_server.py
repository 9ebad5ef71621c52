"""HTTPS download server on 127.0.0.1 for the verified-download tests.

Usage: tls_file_server.py CERT KEY ROOT. Prints its port on the first line
once it listens. GET /exe/<name> answers ROOT/exe/<name>; GET of the digest
page /cgi-bin/file.cgi/md5?./../exe/<name> answers the text of
ROOT/digest/<name> between <BODY> markers ("NG;" when there is none).
When ROOT/moved/<name> (or ROOT/moved/<name>.digest for the digest page)
holds an address, that request answers 307 to the address followed by the
request's own path."""
import http.server
import os
import ssl
import sys

ROOT = sys.argv[3]
DIGEST = "/cgi-bin/file.cgi/md5?./../exe/"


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

    def _file(self, *parts):
        name = os.path.basename(parts[-1])
        path = os.path.join(ROOT, *parts[:-1], name)
        if not name or not os.path.isfile(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def do_GET(self):
        if self.path.startswith(DIGEST):
            moved = self._file("moved", self.path[len(DIGEST):] + ".digest")
        else:
            moved = self._file("moved", self.path[len("/exe/"):]) if self.path.startswith("/exe/") else None
        if moved is not None:
            self._answer(307, b"moved", moved.decode().strip() + self.path)
        elif self.path.startswith(DIGEST):
            text = self._file("digest", self.path[len(DIGEST):])
            self._answer(200, b"<BODY>" + (text if text is not None else b"NG;") + b"</BODY>")
        elif self.path.startswith("/exe/"):
            data = self._file("exe", self.path[len("/exe/"):])
            self._answer(404, b"404 Not Found") if data is None else self._answer(200, data)
        else:
            self._answer(404, b"404 Not Found")

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
ctx.load_cert_chain(sys.argv[1], sys.argv[2])
server.socket = ctx.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
