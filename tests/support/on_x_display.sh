#!/bin/sh
# Runs a window test on the X display that DISPLAY names (Qt's xcb platform), or skips it
# (exit status 77, which ctest counts as skipped) when no display is set.
if [ -z "${DISPLAY:-}" ]; then
  echo "SKIP: no X display (DISPLAY is not set); scripts/test.sh starts Xvfb for the *_xcb tests"
  exit 77
fi
exec "$@"
