#!/usr/bin/python3
"""An SMTP server on 127.0.0.1 for the mail tests.

Every accepted mail is kept as N.eml (bytes as received) and N.txt, what
Python's own mail parser reads from it: one "Key: value" line per field and
one "File: name<TAB>size<TAB>md5" line per attachment. The chosen port is
written to --port-file once the server answers; the server runs until it is
terminated or its standard input closes.
"""
import argparse
import hashlib
import os
import socket
import ssl
import sys
import threading
from email import policy
from email.parser import BytesParser

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult

from server_life import serve_until_stopped

ap = argparse.ArgumentParser()
ap.add_argument("--dir", required=True)
ap.add_argument("--port-file", required=True)
ap.add_argument("--cert")
ap.add_argument("--key")
ap.add_argument("--auth", help="login:password that must authenticate")
ap.add_argument("--refuse", action="store_true", help="answer every mail with 554")
ap.add_argument("--refuse-rcpt", action="append", default=[],
                help="ADDRESS=ANSWER: answer RCPT TO of that address with ANSWER (\"550 5.1.1 User unknown\")")
ap.add_argument("--watch", help="a folder whose *.TRY files are noted as each mail arrives")
args = ap.parse_args()


def summary(data, envelope, base):
    msg = BytesParser(policy=policy.default).parsebytes(data)
    lines = []
    for key in ("Subject", "From", "To", "Cc", "Bcc"):
        if msg[key] is not None:
            lines.append(f"{key}: {msg[key]}")
    lines.append("Rcpt: " + ",".join(envelope.rcpt_tos))
    lines.append("MailFrom: " + envelope.mail_from)
    body = msg.get_body(preferencelist=("plain",))
    if body is not None:
        lines.append("Body: " + body.get_content().replace("\r\n", "\\n").replace("\n", "\\n"))
    for k, part in enumerate(msg.iter_attachments()):
        payload = part.get_payload(decode=True) or b""
        with open("%s.%d.bin" % (base, k), "wb") as f:
            f.write(payload)
        lines.append("File: %s\t%d\t%s" % (part.get_filename(), len(payload), hashlib.md5(payload).hexdigest()))
    return "\n".join(lines) + "\n"


REFUSE_RCPT = dict(r.split("=", 1) for r in args.refuse_rcpt)


class Sink:
    def __init__(self):
        self.count = 0
        self.lock = threading.Lock()

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in REFUSE_RCPT:
            return REFUSE_RCPT[address]
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if args.refuse:
            return "554 refused by test server"
        with self.lock:
            self.count += 1
            n = self.count
        data = envelope.original_content
        base = os.path.join(args.dir, "%03d" % n)
        with open(base + ".eml", "wb") as f:
            f.write(data)
        text = summary(data, envelope, base)
        if args.watch:
            text += "Spooled: %s\n" % ",".join(sorted(n for n in os.listdir(args.watch) if n.endswith(".TRY")))
        if session.authenticated:
            text += "Auth: %s\n" % session.auth_data
        with open(base + ".tmp", "w", encoding="utf-8") as f:
            f.write(text)
        os.rename(base + ".tmp", base + ".txt")
        return "250 OK"


def authenticator(server, session, envelope, mechanism, auth_data):
    want_login, want_password = args.auth.split(":", 1)
    ok = auth_data.login.decode() == want_login and auth_data.password.decode() == want_password
    return AuthResult(success=ok, handled=False, auth_data=auth_data.login.decode())


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


kwargs = {}
if args.cert:
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(args.cert, args.key)
    kwargs.update(tls_context=ctx, require_starttls=True)
if args.auth:
    kwargs.update(authenticator=authenticator, auth_required=True, auth_require_tls=bool(args.cert))

controller = None
for attempt in range(20):
    port = free_port()
    try:
        controller = Controller(Sink(), hostname="127.0.0.1", port=port, **kwargs)
        controller.start()
        break
    except Exception:
        controller = None
if controller is None:
    sys.exit("no port")

serve_until_stopped(args.port_file, port)
controller.stop()
