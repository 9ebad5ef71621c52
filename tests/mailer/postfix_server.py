#!/usr/bin/python3
"""A real MTA on 127.0.0.1 for the mail tests: a private Postfix instance
(its own configuration, queue and log under --dir) that offers STARTTLS and,
after it, AUTH through a private dovecot's SASL socket, and delivers mail for
example.test into Maildirs under --dir/mail/<user>/.

--users lists the mailboxes (login:password,...); the first is also the SASL
login. Any other address of example.test is refused by Postfix itself
("550 5.1.1 ... User unknown"). --port asks for a port (to start the server
again where it was); otherwise a free one is taken. The port is written to
--port-file once Postfix answers; the servers run until this script is
terminated or its standard input closes.
"""
import argparse
import os
import pwd
import signal
import socket
import subprocess
import sys
import time

from server_life import serve_until_stopped

ap = argparse.ArgumentParser()
ap.add_argument("--dir", required=True)
ap.add_argument("--port-file", required=True)
ap.add_argument("--users", required=True)
ap.add_argument("--cert", required=True)
ap.add_argument("--key", required=True)
ap.add_argument("--port", type=int, default=0)
args = ap.parse_args()

d = os.path.abspath(args.dir)
users = [u.split(":", 1) for u in args.users.split(",")]
pf = pwd.getpwnam("postfix")
conf_dir, queue, data, mail = (os.path.join(d, s) for s in ("etc", "queue", "data", "mail"))
dove = os.path.join(d, "dovecot")
for p in (conf_dir, queue, data, mail, dove, os.path.join(dove, "run"), os.path.join(dove, "state")):
    os.makedirs(p, exist_ok=True)
# Postfix's daemons run as its own user and work inside these folders: each
# folder above them must let that user pass (search only, no listing).
os.chmod(d, 0o755)
up = os.path.dirname(d)
while up != "/":
    mode = os.stat(up).st_mode
    if not mode & 0o001:
        os.chmod(up, (mode & 0o7777) | 0o001)
    up = os.path.dirname(up)
os.chown(data, pf.pw_uid, pf.pw_gid)
os.chown(mail, pf.pw_uid, pf.pw_gid)

port = args.port
if port == 0:
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()

with open(os.path.join(dove, "users"), "w") as f:
    for login, password in users:
        f.write("%s:{PLAIN}%s\n" % (login, password))
with open(os.path.join(conf_dir, "vmailbox"), "w") as f:
    for login, _ in users:
        f.write("%s %s/\n" % (login, login))

with open(os.path.join(conf_dir, "main.cf"), "w") as f:
    f.write(f"""compatibility_level = 3.6
queue_directory = {queue}
data_directory = {data}
mail_owner = postfix
setgid_group = postdrop
myhostname = mx.example.test
mydomain = example.test
myorigin = example.test
mydestination =
inet_interfaces = 127.0.0.1
inet_protocols = ipv4
mynetworks = 127.0.0.0/8
maillog_file_prefixes = {d}
maillog_file = {d}/maillog
smtpd_peername_lookup = no
smtp_dns_support_level = disabled
biff = no
append_dot_mydomain = no
virtual_mailbox_domains = example.test
virtual_mailbox_base = {mail}
virtual_mailbox_maps = texthash:{conf_dir}/vmailbox
virtual_minimum_uid = 1
virtual_uid_maps = static:{pf.pw_uid}
virtual_gid_maps = static:{pf.pw_gid}
smtpd_tls_cert_file = {args.cert}
smtpd_tls_key_file = {args.key}
smtpd_tls_security_level = may
smtpd_tls_auth_only = yes
smtpd_sasl_auth_enable = yes
smtpd_sasl_type = dovecot
smtpd_sasl_path = private/auth
smtpd_relay_restrictions = permit_sasl_authenticated, reject_unauth_destination
smtpd_recipient_restrictions = permit_sasl_authenticated, reject
message_size_limit = 52428800
virtual_mailbox_limit = 0
alias_maps =
alias_database =
""")
with open(os.path.join(conf_dir, "master.cf"), "w") as f:
    f.write(f"""127.0.0.1:{port} inet n - n - - smtpd
pickup    unix n - n 60 1 pickup
cleanup   unix n - n - 0 cleanup
qmgr      unix n - n 300 1 qmgr
tlsmgr    unix - - n 1000? 1 tlsmgr
rewrite   unix - - n - - trivial-rewrite
bounce    unix - - n - 0 bounce
defer     unix - - n - 0 bounce
trace     unix - - n - 0 bounce
verify    unix - - n - 1 verify
flush     unix n - n 1000? 0 flush
proxymap  unix - - n - - proxymap
smtp      unix - - n - - smtp
relay     unix - - n - - smtp
showq     unix n - n - - showq
error     unix - - n - - error
retry     unix - - n - - error
discard   unix - - n - - discard
local     unix - n n - - local
virtual   unix - n n - - virtual
anvil     unix - - n - 1 anvil
scache    unix - - n - 1 scache
postlog   unix-dgram n - n - 1 postlogd
""")

with open(os.path.join(dove, "dovecot.conf"), "w") as f:
    f.write(f"""protocols =
base_dir = {dove}/run
state_dir = {dove}/state
log_path = {dove}/dovecot.log
ssl = no
auth_mechanisms = plain login
passdb {{
  driver = passwd-file
  args = scheme=PLAIN username_format=%u {dove}/users
}}
userdb {{
  driver = static
  args = uid=postfix gid=postfix home={mail}/%u
}}
service auth {{
  unix_listener {queue}/private/auth {{
    mode = 0660
    user = postfix
    group = postfix
  }}
}}
""")

env = dict(os.environ)
env.pop("MAIL_CONFIG", None)


def postfix(*words):
    return subprocess.run(["postfix", "-c", conf_dir, *words], env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True)


# Creates the queue folders with the owners and modes Postfix wants.
r = postfix("check")
if r.returncode != 0:
    sys.exit("postfix check: " + r.stdout)
os.makedirs(os.path.join(queue, "private"), exist_ok=True)
dovecot = subprocess.Popen(["dovecot", "-F", "-c", os.path.join(dove, "dovecot.conf")])
r = postfix("start")
if r.returncode != 0:
    dovecot.kill()
    sys.exit("postfix start: " + r.stdout)


def master_pid():
    try:
        with open(os.path.join(queue, "pid", "master.pid")) as f:
            return int(f.read().split()[0])
    except (OSError, ValueError, IndexError):
        return 0


def stop():
    pid = master_pid()
    postfix("stop")
    # The master ends its children and then itself; one that lingers is
    # ended, so no instance outlives its test.
    for _ in range(100):
        try:
            os.kill(pid, 0) if pid else None
        except OSError:
            break
        if not pid:
            break
        time.sleep(0.1)
    else:
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass
    dovecot.terminate()
    try:
        dovecot.wait(timeout=10)
    except subprocess.TimeoutExpired:
        dovecot.kill()


ready = False
for _ in range(300):  # at most about 30 s
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=1) as c:
            if c.recv(64).startswith(b"220") and os.path.exists(os.path.join(queue, "private", "auth")):
                ready = True
                break
    except OSError:
        pass
    time.sleep(0.1)
if not ready:
    stop()
    sys.exit("postfix did not start")

serve_until_stopped(args.port_file, port)
stop()
