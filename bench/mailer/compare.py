#!/usr/bin/python3
"""Mail submission and mail reading, ours against msmtp and ripmime.

Submission: 200 mails, each with a 100 KB attachment, to an SMTP sink on
127.0.0.1 (aiosmtpd, dropping what it gets). Ours composes and sends each
mail (bench/mail_bench, one process for all, a new connection per mail) and,
as the program scripts use, one `K3614 --send` per mail (which also spools
every mail before it leaves); msmtp sends the same mail, composed once, one
process per mail as it is used.

Reading: 1000 stored mails, each with a text part and a 50 KB attachment.
Ours reads them all (bench/mail_bench read) and, per mail, `K3614 --read`;
ripmime extracts the same attachments, one process per mail.

Best of three wall and CPU (user + system of the children) seconds each;
the per-mail program runs alternate ours and the peer, so both see the same
load. Ratios are peer / ours (above 1: faster than the peer).
"""
import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from email.message import EmailMessage

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
here = os.path.dirname(os.path.abspath(__file__))
bench = os.path.join(build, "bench", "mail_bench")
k3614 = os.path.join(build, "bin", "K3614")
for p in (bench, k3614):
    if not os.path.exists(p):
        sys.exit(f"{p} missing: build first")


def timed(fn, rounds=3, setup=None):
    best_wall = best_cpu = None
    for _ in range(rounds):
        if setup:
            setup()
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        t0 = time.perf_counter()
        fn()
        wall = time.perf_counter() - t0
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
        best_wall = wall if best_wall is None else min(best_wall, wall)
        best_cpu = cpu if best_cpu is None else min(best_cpu, cpu)
    return best_wall, best_cpu


def run_one(cmd, stdin_path=None):
    """Wall and CPU seconds of one program run (CPU from wait4)."""
    stdin = open(stdin_path, "rb") if stdin_path else subprocess.DEVNULL
    t0 = time.perf_counter()
    p = subprocess.Popen(cmd, stdin=stdin, stdout=subprocess.DEVNULL)
    _, status, ru = os.wait4(p.pid, 0)
    wall = time.perf_counter() - t0
    if stdin_path:
        stdin.close()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("failed: " + " ".join(cmd))
    return wall, ru.ru_utime + ru.ru_stime


def interleaved(pairs, rounds=3, setup=None):
    """Runs each (ours, peer) pair of commands one after the other, so both
    see the same load; best of `rounds` of the summed wall and CPU seconds."""
    best = None
    for _ in range(rounds):
        if setup:
            setup()
        total = [0.0, 0.0, 0.0, 0.0]
        for ours_cmd, ours_in, peer_cmd, peer_in in pairs:
            w, c = run_one(ours_cmd, ours_in)
            total[0] += w
            total[1] += c
            w, c = run_one(peer_cmd, peer_in)
            total[2] += w
            total[3] += c
        best = total if best is None else [min(a, b) for a, b in zip(best, total)]
    return (best[0], best[1]), (best[2], best[3])


def report(name, ours, peer, peer_name):
    print(f"  {name:32s} wall {ours[0]:7.3f} s  cpu {ours[1]:7.3f} s")
    print(f"  {peer_name:32s} wall {peer[0]:7.3f} s  cpu {peer[1]:7.3f} s")
    print(f"  ratio {peer_name}/ours: wall {peer[0] / ours[0]:.2f}x  cpu {peer[1] / ours[1]:.2f}x")


tmp = tempfile.mkdtemp(prefix="trv-mailbench-")
sink = None
try:
    # An installed-like copy of K3614 under a private folder root: it keeps
    # its settings and spool in <root>K3614/, never beside itself.
    bindir = os.path.join(tmp, "bin")
    os.makedirs(bindir)
    shutil.copy(k3614, bindir)
    k3614 = os.path.join(bindir, "K3614")
    os.environ["TRV_ROOT"] = os.path.join(tmp, "root") + "/"
    prog = os.path.join(tmp, "root", "K3614")
    os.makedirs(prog)
    attachment = os.path.join(tmp, "report.pdf")
    with open(attachment, "wb") as f:
        f.write(os.urandom(100 * 1024))

    port_file = os.path.join(tmp, "port")
    sink = subprocess.Popen(["/usr/bin/python3", os.path.join(here, "sink.py"), port_file])
    for _ in range(300):
        if os.path.exists(port_file):
            break
        time.sleep(0.1)
    port = open(port_file).read().strip()
    with open(os.path.join(prog, "K3614_MAIL.INI"), "wb") as f:
        f.write(("3\r\n\r\n127.0.0.1\r\nbench@example.jp\r\n\r\n%s\r\n" % port).encode())

    count = 200
    print(f"submission: {count} mails with a 100 KB attachment to aiosmtpd on 127.0.0.1")
    ours = timed(lambda: subprocess.run([bench, "send", "127.0.0.1", port, str(count), attachment],
                                        check=True, stdout=subprocess.DEVNULL))

    if shutil.which("msmtp"):
        msg = EmailMessage()
        msg["From"] = "bench@example.jp"
        msg["To"] = "to@example.jp"
        msg["Subject"] = "見積書"
        msg.set_content("本文です。")
        msg.add_attachment(open(attachment, "rb").read(), maintype="application", subtype="pdf",
                           filename="report.pdf")
        mail = os.path.join(tmp, "mail.eml")
        with open(mail, "wb") as f:
            f.write(msg.as_bytes())

        msmtp = ["msmtp", "--host=127.0.0.1", "--port=" + port, "--from=bench@example.jp", "--auth=off",
                 "--tls=off", "to@example.jp"]

        def peer():
            for _ in range(count):
                run_one(msmtp, mail)

        peer_t = timed(peer)
        report("ours (mail_bench, one process)", ours, peer_t, "msmtp")
        ours_prog, peer_prog = interleaved(
            [([k3614, "--send", "to@example.jp", "見積書 %d" % i, attachment], None, msmtp, mail)
             for i in range(count)])
        report("ours (K3614 --send per mail)", ours_prog, peer_prog, "msmtp")
    else:
        print("  msmtp not installed (apt-get install msmtp): peer skipped")
        print(f"  ours wall {ours[0]:.3f} s cpu {ours[1]:.3f} s")

    n = 1000
    print(f"reading: {n} stored mails with a 50 KB attachment")
    mails = os.path.join(tmp, "mails")
    os.makedirs(mails)
    payload = os.urandom(50 * 1024)
    for i in range(n):
        msg = EmailMessage()
        msg["From"] = "山田 <yamada@example.jp>"
        msg["To"] = "hanako@example.jp"
        msg["Subject"] = "請求書 %d" % i
        msg["Date"] = "Wed, 04 Mar 2026 09:15:00 +0900"
        msg.set_content("本文です。\n" * 20)
        msg.add_attachment(payload, maintype="application", subtype="octet-stream", filename="data%d.bin" % i)
        with open(os.path.join(mails, "%04d.eml" % i), "wb") as f:
            f.write(msg.as_bytes())
    names = sorted(os.listdir(mails))
    out_ours = os.path.join(tmp, "out-ours")
    out_peer = os.path.join(tmp, "out-peer")
    os.makedirs(out_ours)
    os.makedirs(out_peer)
    ours = timed(lambda: subprocess.run([bench, "read", mails, out_ours], check=True, stdout=subprocess.DEVNULL))

    def fresh_peer_folder():
        # ripmime renames a file whose name is taken: every round starts empty.
        shutil.rmtree(out_peer)
        os.makedirs(out_peer)

    if shutil.which("ripmime"):
        def peer():
            for name in names:
                run_one(["ripmime", "-i", os.path.join(mails, name), "-d", out_peer])

        peer_t = timed(peer, setup=fresh_peer_folder)
        same = open(os.path.join(out_ours, "data7.bin"), "rb").read() == payload == \
            open(os.path.join(out_peer, "data7.bin"), "rb").read()
        ours_prog, peer_prog = interleaved(
            [([k3614, "--read", os.path.join(mails, name)], None,
              ["ripmime", "-i", os.path.join(mails, name), "-d", out_peer], None) for name in names],
            setup=fresh_peer_folder)
        print("  attachments identical to ripmime's:", "yes" if same else "NO")
        report("ours (mail_bench, one process)", ours, peer_t, "ripmime")
        report("ours (K3614 --read per mail)", ours_prog, peer_prog, "ripmime")
    else:
        print("  ripmime not installed (apt-get install ripmime): peer skipped")
        print(f"  ours wall {ours[0]:.3f} s cpu {ours[1]:.3f} s")
finally:
    if sink:
        sink.send_signal(signal.SIGTERM)
        try:
            sink.wait(timeout=10)
        except subprocess.TimeoutExpired:
            sink.kill()
    shutil.rmtree(tmp, ignore_errors=True)
