#!/bin/sh
# After `make install`: nothing more is needed until the CUPS backend is installed.
exit 0
