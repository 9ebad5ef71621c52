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
K3621 is installed. Add the converter's printer (as an administrator of CUPS):
    sudo k3621-setup-printer            # printer "K3621"; or: k3621-setup-printer NAME
then, as each user who will print, make it their converter's printer:
    k3621-setup-printer --settings-only NAME   (or set line 7 of ~/TRV/USERS/<you>/K3621.ini)
MSG
exit 0
