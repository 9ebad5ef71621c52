"""Times libm5102's MD5 and Base64 (through bench/util_bench) against md5sum
and base64 on the same 256 MB file, in one run, and prints the ratios.

Each command runs three times; the best wall time and the best CPU time
(user + system) count. Outputs go to /dev/null; the results are checked
against each other first."""
import os
import resource
import subprocess
import sys
import tempfile
import time

SIZE = 256 << 20


def run(cmd, out=subprocess.DEVNULL):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(cmd, stdout=out, check=True)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def best(cmd):
    runs = [run(cmd) for _ in range(3)]
    return min(r[0] for r in runs), min(r[1] for r in runs)


def output(cmd):
    return subprocess.run(cmd, stdout=subprocess.PIPE, check=True).stdout


def main():
    build = sys.argv[1]
    tool = os.path.join(build, "bench", "util_bench")
    with tempfile.TemporaryDirectory(prefix="trv-bench-") as d:
        data = os.path.join(d, "data.bin")
        text = os.path.join(d, "data.b64")
        with open(data, "wb") as f:
            f.write(os.urandom(SIZE))
        with open(text, "wb") as f:
            subprocess.run(["base64", "-w0", data], stdout=f, check=True)

        # Same answers before any timing.
        assert output([tool, "md5", data]).split()[0] == output(["md5sum", data]).split()[0]
        with open(text, "rb") as f:
            assert output([tool, "enc", data]) == f.read()
        with open(data, "rb") as f:
            assert output([tool, "dec", text]) == f.read()

        cases = [
            ("MD5", [tool, "md5", data], ["md5sum", data]),
            ("Base64 encode", [tool, "enc", data], ["base64", "-w0", data]),
            ("Base64 decode", [tool, "dec", text], ["base64", "-d", text]),
        ]
        print(f"{'256 MB':<14} {'ours s':>8} {'peer s':>8} {'wall x':>7} {'ours cpu':>9} {'peer cpu':>9} {'cpu x':>6}")
        for name, ours, peer in cases:
            ow, oc = best(ours)
            pw, pc = best(peer)
            print(f"{name:<14} {ow:8.3f} {pw:8.3f} {pw / ow:7.2f} {oc:9.3f} {pc:9.3f} {pc / oc:6.2f}")
        print("x = peer time / our time: above 1 means faster than the peer (md5sum, base64).")


if __name__ == "__main__":
    main()
