"""The life of a test server script: the port written once the server
answers, then a wait until the test ends it (SIGTERM) or closes its input."""
import os
import signal
import sys
import threading


def serve_until_stopped(port_file, port):
    tmp = port_file + ".tmp"
    with open(tmp, "w") as f:
        f.write(str(port))
    os.rename(tmp, port_file)
    done = threading.Event()
    signal.signal(signal.SIGTERM, lambda *a: done.set())
    threading.Thread(target=lambda: (sys.stdin.read(), done.set()), daemon=True).start()
    done.wait()
