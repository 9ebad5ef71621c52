#!/bin/sh
# Stands in for xdg-email and the mail clients in tests: records the name it
# was started as and each argument, every one ended by a NUL byte.
PATH=/usr/bin:/bin
rec="${TRV_RECORD:?}"
printf '%s\0' "${0##*/}" "$@" > "$rec.tmp.$$" && mv "$rec.tmp.$$" "$rec"
exit "${TRV_RECORD_EXIT:-0}"
