"""Times our commands and tiffcp's on the same input, side by side, and prints
the ratios (best wall time of several runs; peak resident memory)."""
import os
import shutil
import subprocess
import sys
import time

RUNS = 5


def run(steps):
    """Runs the commands in order; returns (wall seconds, CPU seconds, peak KiB
    of any of them).

    Each command runs under GNU time, whose own small process starts it: a
    child started straight from this interpreter would count the
    interpreter's memory as its own."""
    t0 = time.perf_counter()
    peak = 0
    cpu = 0.0
    for argv in steps:
        p = subprocess.run(["/usr/bin/time", "-f", "%M %U %S"] + argv,
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if p.returncode != 0:
            sys.exit(f"failed: {' '.join(argv)}: {p.stderr}")
        kib, user, system = p.stderr.strip().splitlines()[-1].split()
        peak = max(peak, int(kib))
        cpu += float(user) + float(system)
    return time.perf_counter() - t0, cpu, peak


def best(steps):
    results = [run(steps) for _ in range(RUNS)]
    return min(r[0] for r in results), min(r[1] for r in results), max(r[2] for r in results)


def main():
    m5133, work = sys.argv[1], sys.argv[2]
    src = os.path.join(work, "in.tif")
    out = os.path.join(work, "out.tif")
    b = os.path.join(work, "b.tif")
    shutil.copyfile(src, b)
    cases = [
        ("PackBits -> MH (100 pages)",
         [[m5133, "cnv", src, out, "1"]],
         [["tiffcp", "-c", "g3:1d", src, out]]),
        ("append 100 + 100 pages",
         [["cp", src, out], [m5133, "add", out, b]],
         [["tiffcp", src, b, out]]),
    ]
    print(f"input: {src} ({os.path.getsize(src)} bytes), best of {RUNS} runs")
    print("speed = tiffcp time / m5133 time; memory = m5133 peak / tiffcp peak")
    print(f"{'case':28} {'wall s':>13} {'speed':>7} {'cpu s':>13} {'speed':>7} {'peak KiB':>15} {'memory':>7}")
    for name, ours, peer in cases:
        wo, co, mo = best(ours)
        wp, cp, mp = best(peer)
        print(f"{name:28} {wo:6.3f}/{wp:6.3f} {wp / wo:6.2f}x {co:6.2f}/{cp:6.2f} {cp / max(co, 0.005):6.2f}x"
              f" {mo:7d}/{mp:7d} {mo / mp:6.2f}x")


if __name__ == "__main__":
    main()
