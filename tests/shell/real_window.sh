#!/bin/sh
# Runs the real-window test in a virtual X server of its own. Exits 77 (CTest: skipped) where
# Debian's xvfb is not installed. The server must not reset when its last client leaves: each test
# closes its connection and the program's, and the next one would otherwise connect while the
# server is starting over and be refused.
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xvfb-run is not installed (Debian package xvfb): skipped"
    exit 77
fi
exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp -noreset" "$@"
