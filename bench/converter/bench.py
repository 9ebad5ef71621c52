"""Times `K3621 < job.ps` against `gs -sDEVICE=pdfwrite ... job.ps` on the same
job, alternating the two, and prints the median wall times, their ratio and
the time K3621 adds."""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
k3621 = os.path.join(build, "bin", "K3621")
gs = shutil.which("gs") or "/usr/bin/gs"
ROUNDS = int(os.environ.get("BENCH_ROUNDS", "15"))


def job(pages):
    out = ["%!PS-Adobe-3.0", "%%Title: (Bench Job)", f"%%Pages: {pages}", "%%EndComments"]
    for p in range(1, pages + 1):
        out += [f"%%Page: {p} {p}", "/Helvetica findfont 12 scalefont setfont"]
        out += [f"72 {760 - 14 * i} moveto (Page {p} line {i}: the quick brown fox) show" for i in range(40)]
        out += ["showpage"]
    return "\n".join(out + ["%%EOF", ""])


def timed(argv, stdin_path, env):
    with open(stdin_path, "rb") as f:
        t = time.perf_counter()
        subprocess.run(argv, stdin=f, stdout=subprocess.DEVNULL, env=env, check=True)
        return time.perf_counter() - t


def main():
    tmp = tempfile.mkdtemp(prefix="bench-k3621-")
    env = dict(os.environ, TRV_ROOT=tmp + "/root/", CUPS_SERVER=tmp + "/no-server.sock")
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    print(f"{'job':>8} {'gs ms':>9} {'K3621 ms':>9} {'ratio':>7} {'added ms':>9}")
    for pages in (1, 50):
        ps = os.path.join(tmp, f"job{pages}.ps")
        with open(ps, "w") as f:
            f.write(job(pages))
        bare = [gs, "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite", "-sPAPERSIZE=a4",
                "-sOutputFile=" + os.path.join(tmp, "bare.pdf"), ps]
        ours = [k3621]
        timed(bare, "/dev/null", env), timed(ours, ps, env)  # warm the caches
        g, k = [], []
        for _ in range(ROUNDS):
            g.append(timed(bare, "/dev/null", env))
            k.append(timed(ours, ps, env))
        mg, mk = statistics.median(g), statistics.median(k)
        print(f"{str(pages) + ' pg':>8} {mg * 1e3:9.1f} {mk * 1e3:9.1f} {mk / mg:7.3f} {(mk - mg) * 1e3:9.1f}")
    shutil.rmtree(tmp, ignore_errors=True)


main()
