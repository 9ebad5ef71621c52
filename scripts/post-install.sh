#!/bin/sh
# After `make install`: check the CUPS backend and tell what is left to do.
set -eu
backend=/usr/lib/cups/backend/k3621
if [ -f "$backend" ]; then
  # CUPS runs a backend as root only when it is root's and not readable by
  # others (0700); as root it can convert each job as the user who printed.
  mode=$(stat -c %a "$backend")
  owner=$(stat -c %U "$backend")
  if [ "$mode" != 700 ] || [ "$owner" != root ]; then
    echo "post-install: $backend is $owner/$mode; it should be root/700 (chown root $backend; chmod 700 $backend)" >&2
  fi
else
  echo "post-install: the CUPS backend was not installed to $backend" >&2
fi
cat <<'MSG'
K3621 is installed. With CUPS running (service cups start on a machine
without a desktop), add the converter's printer, as root (or through sudo):
    k3621-setup-printer            # printer "K3621" for every user; CUPS checks who prints
Then any ordinary user prints to it: lp -d K3621 -t "Title" FILE
MSG
exit 0
