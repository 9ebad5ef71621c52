#!/usr/bin/python3
"""Start-up of one program run, the way scripts and the print path run them.

`K3614 --read MAIL` on a small stored mail (a text part and a 2 KB
attachment) against `ripmime -i MAIL -d DIR`, and `K3621 --help`, each one
process per run. With the bin folder of an earlier build as the second
argument, its K3614 and K3621 run side by side with this build's. Runs
alternate between the programs, so all see the same load; the figures are
the medians of the wall and CPU (user + system, from wait4) milliseconds,
and the ratios are peer / ours (above 1: faster than the peer).
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from email.message import EmailMessage

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
earlier = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else None
RUNS = 200


def run_one(cmd, env):
    t0 = time.perf_counter()
    p = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                         env=env)
    _, status, ru = os.wait4(p.pid, 0)
    wall = time.perf_counter() - t0
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("failed: " + " ".join(cmd))
    return wall * 1000, (ru.ru_utime + ru.ru_stime) * 1000


def main():
    work = tempfile.mkdtemp(prefix="trv-startup-")
    try:
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["TRV_ROOT"] = os.path.join(work, "root") + "/"
        env["HOME"] = work
        m = EmailMessage()
        m["From"] = "a@example.test"
        m["To"] = "b@example.test"
        m["Subject"] = "start-up"
        m.set_content("本文\n")
        m.add_attachment(os.urandom(2048), maintype="application", subtype="octet-stream", filename="a.bin")
        mail = os.path.join(work, "mail.eml")
        with open(mail, "wb") as f:
            f.write(bytes(m))
        out = os.path.join(work, "rip")
        os.mkdir(out)

        programs = [("K3614 --read", [os.path.join(build, "bin", "K3614"), "--read", mail]),
                    ("K3621 --help", [os.path.join(build, "bin", "K3621"), "--help"])]
        if earlier:
            programs += [("earlier K3614 --read", [os.path.join(earlier, "K3614"), "--read", mail]),
                         ("earlier K3621 --help", [os.path.join(earlier, "K3621"), "--help"])]
        if shutil.which("ripmime"):
            programs.append(("ripmime", ["ripmime", "-i", mail, "-d", out]))
        else:
            print("ripmime is not installed: the reader's peer is skipped")
        times = {name: ([], []) for name, _ in programs}
        for name, cmd in programs:  # once each first: caches warm for every program alike
            run_one(cmd, env)
        for _ in range(RUNS):
            for name, cmd in programs:
                w, c = run_one(cmd, env)
                times[name][0].append(w)
                times[name][1].append(c)
        med = {n: (statistics.median(w), statistics.median(c)) for n, (w, c) in times.items()}
        print(f"{RUNS} runs each, medians in milliseconds (wall / CPU)")
        for n, (w, c) in med.items():
            print(f"  {n:24s} {w:6.2f} / {c:6.2f}")
        if "ripmime" in med:
            pw, pc = med["ripmime"]
            for n in ("K3614 --read", "earlier K3614 --read"):
                if n in med:
                    print(f"  ripmime / {n}: {pw / med[n][0]:.2f}x wall, {pc / med[n][1]:.2f}x CPU")
        for n in ("K3614 --read", "K3621 --help"):
            if "earlier " + n in med:
                ew, ec = med["earlier " + n]
                print(f"  earlier / this {n}: {ew / med[n][0]:.2f}x wall, {ec / med[n][1]:.2f}x CPU")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
