#!/bin/sh
# A private CUPS server for the converter's tests: its own configuration,
# spool, state and socket under DIR, so the machine's /etc/cups is never
# touched. Backends are the k3621 backend only, and those CUPSD_BACKENDS
# names ("ipp" for a client of another server). With CUPSD_PORT the server
# also listens on 127.0.0.1:PORT, as a print server of an office does.
# The suite's machine-wide settings (TRV_ETC) live in a folder of their own,
# never in /etc/trv, whose path DIR/etc-trv.path holds. Root reads them
# only from a folder that is root's and closed to others all the way up,
# which nothing under /tmp (open to all) is: as root the folder is made
# under /run, and "stop" removes it.
#   private_cupsd.sh start DIR BACKEND K3621   -> prints the socket path
#   private_cupsd.sh stop DIR
set -eu
cmd=$1 dir=$2
case "$cmd" in
start)
  backend=$3 k3621=$4
  mkdir -p "$dir/etc/ppd" "$dir/bin/backend" "$dir/state/certs" "$dir/cache" "$dir/spool/tmp" "$dir/log"
  chmod 755 "$dir" "$dir/bin" "$dir/bin/backend" "$dir/etc"
  if [ "$(id -u)" = 0 ] && etc_trv=$(mktemp -d /run/trv-test-etc.XXXXXX 2>/dev/null); then
    :
  else
    etc_trv=$dir/etc-trv
    mkdir -p "$etc_trv"
  fi
  chmod 755 "$etc_trv"
  printf '%s\n' "$etc_trv" >"$dir/etc-trv.path"
  for sub in cgi-bin daemon driver monitor notifier; do
    [ -e /usr/lib/cups/$sub ] && ln -sfn /usr/lib/cups/$sub "$dir/bin/$sub"
  done
  # Filters: the print server's own, and the converter's text filter from
  # the build tree (bin/filter/ beside bin/backend/), as an install has them.
  [ -L "$dir/bin/filter" ] && rm -f "$dir/bin/filter"
  mkdir -p "$dir/bin/filter"
  chmod 755 "$dir/bin/filter"
  for f in /usr/lib/cups/filter/*; do
    [ -e "$f" ] && ln -sfn "$f" "$dir/bin/filter/"
  done
  textfilter="$(dirname "$backend")/../filter/k3621-texttopdf"
  if [ -f "$textfilter" ]; then
    cp "$textfilter" "$dir/bin/filter/k3621-texttopdf"
    chmod 755 "$dir/bin/filter/k3621-texttopdf"
  fi
  # CUPS runs a backend as root only when the file itself is 0700 and root's.
  cp "$backend" "$dir/bin/backend/k3621"
  chmod 700 "$dir/bin/backend/k3621"
  for b in ${CUPSD_BACKENDS:-}; do
    cp -p "/usr/lib/cups/backend/$b" "$dir/bin/backend/$b"
  done
  listen_tcp=""
  [ -n "${CUPSD_PORT:-}" ] && listen_tcp="Listen 127.0.0.1:$CUPSD_PORT"
  cat > "$dir/etc/cupsd.conf" <<CONF
$listen_tcp
Listen $dir/cups.sock
LogLevel debug
WebInterface No
Browsing Off
MaxJobs 0
PreserveJobHistory On
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
<Policy authenticated>
  <Limit Create-Job Print-Job Print-URI Validate-Job>
    AuthType Default
    Order deny,allow
  </Limit>
  <Limit Send-Document Send-URI Cancel-Job>
    AuthType Default
    Require user @OWNER @SYSTEM
    Order deny,allow
  </Limit>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  cat > "$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
ServerBin $dir/bin
StateDir $dir/state
CacheDir $dir/cache
RequestRoot $dir/spool
TempDir $dir/spool/tmp
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
Printcap $dir/etc/printcap
SystemGroup root
User lp
Group lp
FileDevice No
SetEnv TRV_K3621 $k3621
SetEnv TRV_ETC $etc_trv
SetEnv ASAN_OPTIONS detect_leaks=0
CONF
  # A test may keep every converted job under its own folder root.
  [ -n "${CUPSD_TRV_ROOT:-}" ] && echo "SetEnv TRV_ROOT $CUPSD_TRV_ROOT" >>"$dir/etc/cups-files.conf"
  /usr/sbin/cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
  echo $! > "$dir/cupsd.pid"
  i=0
  while [ $i -lt 100 ]; do
    if [ -S "$dir/cups.sock" ] && CUPS_SERVER="$dir/cups.sock" lpstat -r 2>/dev/null | grep -q 'is running'; then
      echo "$dir/cups.sock"
      exit 0
    fi
    i=$((i + 1)); sleep 0.1
  done
  case "$etc_trv" in
  /run/trv-test-etc.*) rm -rf "$etc_trv" ;;
  esac
  echo "private cupsd did not start; see $dir/log" >&2
  cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
  exit 1
  ;;
stop)
  if [ -f "$dir/cupsd.pid" ]; then
    pid=$(cat "$dir/cupsd.pid")
    kill -TERM "$pid" 2>/dev/null || true
    i=0
    while kill -0 "$pid" 2>/dev/null && [ $i -lt 50 ]; do i=$((i + 1)); sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
    rm -f "$dir/cupsd.pid"
  fi
  etc_trv=$(cat "$dir/etc-trv.path" 2>/dev/null || true)
  case "$etc_trv" in
  /run/trv-test-etc.*) rm -rf "$etc_trv" ;;
  esac
  rm -f "$dir/etc-trv.path"
  ;;
esac
