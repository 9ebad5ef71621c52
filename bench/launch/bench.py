"""Times `K3621 doc` (the document printed onto the converter's queue and
converted back) against `soffice --headless --convert-to pdf doc`, both run by
the same ordinary account with the same warm LibreOffice profile, alternating
the two; prints the median wall times and their ratio, for a 20-page .odt and
a 20-page .txt."""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
cupsd_script = os.path.abspath(sys.argv[2])
bindir = os.path.join(build, "bin")
ROUNDS = int(os.environ.get("BENCH_ROUNDS", "5"))
QUEUE = "K3621BENCH"
USER = "k3621bench"


def run(argv, **kw):
    return subprocess.run(argv, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw)


def fodt(pages):
    paras = []
    for p in range(1, pages + 1):
        style = ' text:style-name="Break"' if p > 1 else ""
        paras.append(f"<text:p{style}>Page {p}</text:p>")
        paras += [f"<text:p>Line {i} of page {p}: the quick brown fox jumps over the lazy dog.</text:p>"
                  for i in range(20)]
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
            'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
            'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
            'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2" '
            'office:mimetype="application/vnd.oasis.opendocument.text"><office:automatic-styles>'
            '<style:style style:name="Break" style:family="paragraph">'
            '<style:paragraph-properties fo:break-before="page"/></style:style></office:automatic-styles>'
            '<office:body><office:text>' + "".join(paras) + '</office:text></office:body></office:document>\n')


def text(pages):
    return "\f".join("\n".join(f"Line {i} of page {p}: the quick brown fox jumps over the lazy dog."
                               for i in range(40)) + "\n" for p in range(1, pages + 1))


def pages_of(pdf):
    out = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
    for line in out.splitlines():
        if line.startswith("Pages:"):
            return int(line.split()[1])
    return 0


def main():
    if os.geteuid() != 0:
        print("bench/launch skipped: it needs root (a private print server and a scratch account)")
        return
    tmp = tempfile.mkdtemp(prefix="bench-launch-")
    os.chmod(tmp, 0o755)
    cups = tmp + "/cups/"
    home = tmp + "/home"
    sock = cups + "cups.sock"
    subprocess.run(["userdel", USER], stderr=subprocess.DEVNULL)
    try:
        run(["sh", cupsd_script, "start", cups, bindir + "/backend/k3621", bindir + "/K3621"])
        with open(cups + "etc-trv.path") as f:
            etc_trv = f.read().strip()
        env = dict(os.environ, CUPS_SERVER=sock, TRV_ETC=etc_trv)
        run([bindir + "/k3621-setup-printer", QUEUE], env=env)
        run(["useradd", "-m", "-d", home, "-s", "/bin/sh", USER])
        profile = "file://" + home + "/lo-profile"
        as_user = ["runuser", "-u", USER, "--", "env", "HOME=" + home, "CUPS_SERVER=" + sock,
                   "TRV_ETC=" + etc_trv]
        docs = []
        with open(home + "/doc.fodt", "w") as f:
            f.write(fodt(20))
        with open(home + "/doc.txt", "w") as f:
            f.write(text(20))
        run(["chown", "-R", USER + ":", home])
        run(as_user + ["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to", "odt",
                       "--outdir", home, home + "/doc.fodt"])
        docs = [home + "/doc.odt", home + "/doc.txt"]
        work = home + "/TRV/USERS/" + USER + "/PdfWriter/"
        lo_out = home + "/lo/"
        ours = lambda d: as_user + [bindir + "/K3621", d]
        peer = lambda d: as_user + ["soffice", "-env:UserInstallation=" + profile, "--headless",
                                    "--convert-to", "pdf", "--outdir", lo_out, d]
        print(f"{'document':>10} {'soffice ms':>11} {'K3621 ms':>9} {'ratio':>7}")
        for d in docs:
            base = os.path.splitext(os.path.basename(d))[0]
            run(ours(d)), run(peer(d))  # warm both, and each one's profile
            assert pages_of(work + base + ".PDF") == 20, "K3621's output lacks pages"
            assert pages_of(lo_out + base + ".pdf") == 20, "soffice's output lacks pages"
            k, s = [], []
            for _ in range(ROUNDS):
                t = time.perf_counter(); run(ours(d)); k.append(time.perf_counter() - t)
                t = time.perf_counter(); run(peer(d)); s.append(time.perf_counter() - t)
            mk, ms = statistics.median(k), statistics.median(s)
            print(f"{os.path.basename(d):>10} {ms * 1e3:11.0f} {mk * 1e3:9.0f} {mk / ms:7.2f}")
    finally:
        subprocess.run(["sh", cupsd_script, "stop", cups])
        subprocess.run(["userdel", USER], stderr=subprocess.DEVNULL)
        shutil.rmtree(tmp, ignore_errors=True)


main()
