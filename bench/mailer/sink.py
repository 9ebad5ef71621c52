#!/usr/bin/python3
"""An SMTP sink on 127.0.0.1 that accepts and drops every mail (for timing).
Writes its port to the file named by the first argument; runs until killed."""
import os
import signal
import socket
import sys
import threading

from aiosmtpd.controller import Controller


class Drop:
    async def handle_DATA(self, server, session, envelope):
        return "250 OK"


s = socket.socket()
s.bind(("127.0.0.1", 0))
port = s.getsockname()[1]
s.close()
c = Controller(Drop(), hostname="127.0.0.1", port=port, data_size_limit=0)
c.start()
with open(sys.argv[1] + ".tmp", "w") as f:
    f.write(str(port))
os.rename(sys.argv[1] + ".tmp", sys.argv[1])
done = threading.Event()
signal.signal(signal.SIGTERM, lambda *a: done.set())
done.wait()
c.stop()
