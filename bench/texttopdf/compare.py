"""Times the converter's text filter and CUPS's texttopdf on the same text,
side by side (best of several runs each), and prints the ratios: wall and CPU
time, peak resident memory, the size of the PDF, and whether pdftotext finds
a Japanese line in it."""
import os
import subprocess
import sys
import time

RUNS = 3
LINES = 20000
JAPANESE = "日本語の行です。漢字とひらがな、カタカナを含む文"


def make_text(path):
    with open(path, "w", encoding="utf-8") as f:
        for i in range(LINES):
            if i % 2:
                f.write(f"{i:6d}\tPlain text line with some English words, number {i}\n")
            else:
                f.write(f"{i:6d}\t{JAPANESE} {i}\n")


def run(filt, text, out):
    """One run under GNU time: (wall s, CPU s, peak KiB)."""
    t0 = time.perf_counter()
    with open(out, "wb") as o:
        p = subprocess.run(["/usr/bin/time", "-f", "%M %U %S", filt, "1", "bench", "bench", "1", "", text],
                           stdout=o, stderr=subprocess.PIPE, text=True)
    wall = time.perf_counter() - t0
    if p.returncode != 0:
        sys.exit(f"failed: {filt}: {p.stderr}")
    kib, user, system = p.stderr.strip().splitlines()[-1].split()
    return wall, float(user) + float(system), int(kib)


def best(filt, text, out):
    rs = [run(filt, text, out) for _ in range(RUNS)]
    return min(r[0] for r in rs), min(r[1] for r in rs), max(r[2] for r in rs)


def finds_japanese(pdf):
    t = subprocess.run(["pdftotext", "-enc", "UTF-8", pdf, "-"], capture_output=True, text=True).stdout
    return JAPANESE in t


def main():
    ours, peer, work = sys.argv[1:4]
    text = os.path.join(work, "text.txt")
    make_text(text)
    out_o, out_p = os.path.join(work, "ours.pdf"), os.path.join(work, "cups.pdf")
    wo, co, mo = best(ours, text, out_o)
    wp, cp, mp = best(peer, text, out_p)
    print(f"input: {LINES} lines, {os.path.getsize(text)} bytes of UTF-8; best of {RUNS} runs")
    print("time and memory: ours / texttopdf (above 1: ours takes more)")
    print(f"wall s   {wo:7.3f} / {wp:7.3f}  {wo / wp:6.2f}x")
    print(f"cpu s    {co:7.3f} / {cp:7.3f}  {co / max(cp, 0.005):6.2f}x")
    print(f"peak KiB {mo:7d} / {mp:7d}  {mo / mp:6.2f}x")
    so, sp = os.path.getsize(out_o), os.path.getsize(out_p)
    print(f"PDF KiB  {so // 1024:7d} / {sp // 1024:7d}  {so / sp:6.2f}x")
    print(f"Japanese found by pdftotext: ours {finds_japanese(out_o)}, texttopdf {finds_japanese(out_p)}")


main()
