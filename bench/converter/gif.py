"""GIF output: FILE2GIF (bench_gif, one process for the job's pages, as K3621
converts them) against ImageMagick's convert (one run per page, as a script
would call it) on the same Ghostscript BMP pages of a 5-page job, mono at
200 dpi and colour at 300 dpi, alternating the two, BENCH_ROUNDS times each.
Prints the median wall and processor (user + system) seconds of both and the
ratios convert / ours (above 1: we are faster). Both GIFs of each page are
read back by convert and must hold the same pixels."""
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
bench_gif = os.path.join(build, "bench", "bench_gif")
# Debian's ImageMagick itself, whatever else a PATH may put first.
convert = "/usr/bin/convert-im6.q16" if os.path.exists("/usr/bin/convert-im6.q16") else shutil.which("convert")
gs = shutil.which("gs") or "/usr/bin/gs"
ROUNDS = int(os.environ.get("BENCH_ROUNDS", "5"))
PAGES = 5


def job(path):
    out = ["%!PS-Adobe-3.0", f"%%Pages: {PAGES}", "%%EndComments"]
    for p in range(1, PAGES + 1):
        out += [f"%%Page: {p} {p}", "/Helvetica findfont 11 scalefont setfont"]
        out += [f"60 {780 - 13 * i} moveto (Page {p} line {i}: the quick brown fox jumps over the lazy dog) show"
                for i in range(55)]
        out += ["1 0 0 setrgbcolor 320 90 160 70 rectfill 0 0 1 setrgbcolor 90 90 140 50 rectfill 0 setgray",
                "showpage"]
    with open(path, "w") as f:
        f.write("\n".join(out + ["%%EOF", ""]))


def children_cpu():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime


def ours(out, pages):
    t, c = time.perf_counter(), children_cpu()
    subprocess.run([bench_gif, out] + pages, stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - t, children_cpu() - c


def peer(out, pages):
    t, c = time.perf_counter(), children_cpu()
    for i, page in enumerate(pages, 1):
        subprocess.run([convert, page, os.path.join(out, f"{i}.gif")], check=True)
    return time.perf_counter() - t, children_cpu() - c


def pixels(path):
    return subprocess.run([convert, path, "rgb:-"], stdout=subprocess.PIPE, check=True).stdout


def main():
    if not convert:
        sys.exit("convert (Debian package imagemagick-6.q16) is missing")
    tmp = tempfile.mkdtemp(prefix="bench-gif-")
    ps = os.path.join(tmp, "job.ps")
    job(ps)
    print(f"{'pages':>22} {'convert s':>10} {'ours s':>8} {'ratio':>6} {'convert cpu':>12} {'ours cpu':>9} {'ratio':>6}")
    for name, device, dpi in (("mono 200 dpi", "bmpmono", 200), ("colour 300 dpi", "bmp16m", 300)):
        folder = os.path.join(tmp, device)
        os.mkdir(folder)
        subprocess.run([gs, "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", f"-sDEVICE={device}", f"-r{dpi}",
                        "-sPAPERSIZE=a4", "-o", os.path.join(folder, "p%d.bmp"), ps], check=True)
        pages = [os.path.join(folder, f"p{i}.bmp") for i in range(1, PAGES + 1)]
        a, b = os.path.join(folder, "ours"), os.path.join(folder, "peer")
        os.mkdir(a)
        os.mkdir(b)
        ours(a, pages), peer(b, pages)  # warm the caches
        for i in range(1, PAGES + 1):
            if pixels(os.path.join(a, f"{i}.GIF")) != pixels(os.path.join(b, f"{i}.gif")):
                sys.exit(f"{name}: page {i} differs from convert's")
        ow, oc, pw, pc = [], [], [], []
        for _ in range(ROUNDS):
            w, c = peer(b, pages)
            pw.append(w)
            pc.append(c)
            w, c = ours(a, pages)
            ow.append(w)
            oc.append(c)
        mo, mp = statistics.median(ow), statistics.median(pw)
        co, cp = statistics.median(oc), statistics.median(pc)
        print(f"{str(PAGES) + ' pages ' + name:>22} {mp:10.3f} {mo:8.3f} {mp / mo:6.2f} {cp:12.3f} {co:9.3f} {cp / co:6.2f}")
    shutil.rmtree(tmp, ignore_errors=True)


main()
