#!/usr/bin/env bash
# Builds the program and starts it. Installs the Debian packages it needs first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target torvelle
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    cat >&2 <<MSG
run: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).
Start the program from a desktop session, or give it a virtual X server:
    xvfb-run -a -s "-screen 0 1024x768x24" $root/build/shell/torvelle
(xvfb-run comes with Debian's xvfb package, which the setup step installs.)
MSG
    exit 1
fi
exec "$root/build/shell/torvelle"
