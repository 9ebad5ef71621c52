"""Times the PDF layer (in process, as K3621 calls it), the ConcatPDF program
and the qpdf command line on the same jobs, alternating them, and prints the
median wall times and the ratios ours / qpdf (below 1: faster than qpdf)."""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
bench_pdf = os.path.join(build, "bench", "bench_pdf")
concat = os.path.join(build, "bin", "ConcatPDF")
qpdf = shutil.which("qpdf") or "/usr/bin/qpdf"
gs = shutil.which("gs") or "/usr/bin/gs"
ROUNDS = int(os.environ.get("BENCH_ROUNDS", "7"))


def make_pdf(path, pages, label):
    ps = ["%!PS", "/Helvetica findfont 11 scalefont setfont"]
    for p in range(1, pages + 1):
        ps += [f"72 {760 - 14 * i} moveto ({label} page {p} line {i}: the quick brown fox) show" for i in range(40)]
        ps += ["0.5 setgray 72 72 200 100 rectfill 0 setgray showpage"]
    src = path + ".ps"
    with open(src, "w") as f:
        f.write("\n".join(ps) + "\n")
    subprocess.run([gs, "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite", "-o", path, src], check=True)
    os.unlink(src)


def wall(argv):
    t = time.perf_counter()
    subprocess.run(argv, stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - t


def inproc(argv):
    out = subprocess.run(argv, stdout=subprocess.PIPE, check=True, text=True).stdout
    return float(out.strip())


def pages(path, password=""):
    out = subprocess.run([qpdf, "--show-npages", "--password=" + password, path], stdout=subprocess.PIPE,
                         check=True, text=True).stdout
    return int(out)


def compare(name, ours_inproc, ours_prog, peer, check):
    for argv in (ours_prog, peer):
        wall(argv)  # warm the caches
    inproc(ours_inproc)
    a, b, c = [], [], []
    for _ in range(ROUNDS):
        c.append(wall(peer))
        check("qpdf")
        a.append(inproc(ours_inproc))
        check("in process")
        b.append(wall(ours_prog))
        check("ConcatPDF")
    ma, mb, mc = statistics.median(a), statistics.median(b), statistics.median(c)
    print(f"{name:<24} {mc * 1e3:9.1f} {ma * 1e3:11.1f} {mb * 1e3:10.1f} {ma / mc:9.3f} {mb / mc:9.3f}")


def main():
    tmp = tempfile.mkdtemp(prefix="bench-pdf-")
    try:
        parts = []
        for k in range(1, 21):
            p = os.path.join(tmp, f"part{k:02}.pdf")
            make_pdf(p, 50, f"Part {k}")
            parts.append(p)
        big = os.path.join(tmp, "big.pdf")
        make_pdf(big, 500, "Big")
        out = os.path.join(tmp, "out.pdf")

        def joined(who):
            if pages(out) != 1000:
                sys.exit(f"{who}: the joined file does not hold 1000 pages")
            os.unlink(out)

        def protected(who):
            if pages(out, "master") != 500:
                sys.exit(f"{who}: the protected file does not hold 500 pages")
            os.unlink(out)

        print(f"rounds: {ROUNDS}; medians of wall time; ratio = ours / qpdf")
        print(f"{'job':<24} {'qpdf ms':>9} {'in-proc ms':>11} {'prog ms':>10} {'in-proc':>9} {'program':>9}")
        compare("join 20 x 50 pages",
                [bench_pdf, "join", out] + parts,
                [concat, "/outfile", out] + parts,
                [qpdf, parts[0], "--pages", "."] + parts[1:] + ["--", out], joined)
        for bits in ("128", "256"):
            compare(f"protect 500 pages AES-{bits}",
                    [bench_pdf, "protect", bits, out, big],
                    [concat, "/security", bits, "user", "master", "printing", "/outfile", out, big],
                    [qpdf, "--encrypt", "user", "master", bits] + (["--use-aes=y"] if bits == "128" else []) +
                    ["--print=full", "--modify=none", "--extract=n", "--annotate=n", "--", big, out], protected)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


main()
