#!/usr/bin/env bash
# Installs the Debian packages listed in packages.txt (or in the lists given as arguments) that are
# missing. Quick when all are there: one dpkg-query, no apt-get at all.
#   scripts/setup.sh                              what the build, the tests and CI need
#   scripts/setup.sh scripts/packages-aarch64.txt what the ARM cross build needs besides
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lists=("$@")
[ ${#lists[@]} -gt 0 ] || lists=("$here/packages.txt")
mapfile -t wanted < <(cat "${lists[@]}" | grep -v -E '^\s*(#|$)')
missing=()
for pkg in "${wanted[@]}"; do
    # One line for each architecture the package is known for; all must be installed.
    status=$(dpkg-query -W -f='${db:Status-Status}\n' "$pkg" 2>/dev/null | sort -u || true)
    [ "$status" = "installed" ] || missing+=("$pkg")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
echo "setup: installing ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
# Libraries for another processor (name:arch) need that architecture known to dpkg first.
for arch in $(printf '%s\n' "${missing[@]}" | sed -n 's/.*:\([a-z0-9]*\)$/\1/p' | sort -u); do
    if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
        "${sudo_cmd[@]}" dpkg --add-architecture "$arch"
    fi
done
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
