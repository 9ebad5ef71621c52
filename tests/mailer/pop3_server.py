#!/usr/bin/python3
"""A POP3 server (dovecot, as root) on 127.0.0.1 for the login probe tests.

One user, given as --user login:password, with an empty mailbox. The chosen
port is written to --port-file once the server accepts connections; the
server runs until this script is terminated or its standard input closes.
"""
import argparse
import os
import socket
import subprocess
import sys
import time

from server_life import serve_until_stopped

ap = argparse.ArgumentParser()
ap.add_argument("--dir", required=True)
ap.add_argument("--port-file", required=True)
ap.add_argument("--user", required=True)
ap.add_argument("--cert")
ap.add_argument("--key")
args = ap.parse_args()

d = os.path.abspath(args.dir)
login, password = args.user.split(":", 1)
for sub in ("run", "state", "mail", "home"):
    os.makedirs(os.path.join(d, sub), exist_ok=True)
with open(os.path.join(d, "users"), "w") as f:
    f.write("%s:{PLAIN}%s\n" % (login, password))
subprocess.run(["chown", "-R", "mail:mail", os.path.join(d, "mail"), os.path.join(d, "home")], check=True)
os.chmod(d, 0o755)

s = socket.socket()
s.bind(("127.0.0.1", 0))
port = s.getsockname()[1]
s.close()

ssl = f"ssl = yes\nssl_cert = <{args.cert}\nssl_key = <{args.key}" if args.cert else "ssl = no"
conf = os.path.join(d, "dovecot.conf")
with open(conf, "w") as f:
    f.write(f"""protocols = pop3
listen = 127.0.0.1
base_dir = {d}/run
state_dir = {d}/state
log_path = {d}/dovecot.log
{ssl}
disable_plaintext_auth = no
auth_mechanisms = plain login
mail_location = maildir:{d}/mail/%u
first_valid_uid = 8
passdb {{
  driver = passwd-file
  args = scheme=PLAIN username_format=%u {d}/users
}}
userdb {{
  driver = static
  args = uid=mail gid=mail home={d}/home/%u
}}
service pop3-login {{
  inet_listener pop3 {{
    port = {port}
  }}
  inet_listener pop3s {{
    port = 0
  }}
}}
""")

proc = subprocess.Popen(["dovecot", "-F", "-c", conf])
ready = False
for _ in range(200):  # at most about 20 s
    if proc.poll() is not None:
        break
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=1) as c:
            if c.recv(64).startswith(b"+OK"):
                ready = True
                break
    except OSError:
        time.sleep(0.1)
if not ready:
    proc.kill()
    sys.exit("dovecot did not start")

serve_until_stopped(args.port_file, port)
proc.terminate()
try:
    proc.wait(timeout=10)
except subprocess.TimeoutExpired:
    proc.kill()
