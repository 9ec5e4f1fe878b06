#!/usr/bin/env bash
# Builds the .deb of a build tree with cpack, unpacks it into a fresh folder and checks that the
# programs, the desktop entry and the icons are where a desktop looks for them, that the package
# depends on what the programs link, and that the unpacked torvelle-cli runs.
#   deb_install_test.sh BUILD_DIR VERSION WINDOW_BUILT(0|1)
set -euo pipefail
build=$1
version=$2
window=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

[ -f "$build/CPackConfig.cmake" ] || fail "no CPackConfig.cmake in $build"
cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
debs=("$work"/package/torvelle_*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one torvelle_*.deb, found: ${debs[*]}"
deb=${debs[0]}

[ "$(dpkg-deb -f "$deb" Package)" = torvelle ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
case "$depends" in *libc6*) ;; *) fail "Depends does not come from the linked libraries: $depends" ;; esac
case "$depends" in *libstdc++6*) ;; *) fail "Depends lacks libstdc++6: $depends" ;; esac
if [ "$window" = 1 ]; then
    case "$depends" in *libqt6widgets6*) ;; *) fail "Depends lacks Qt Widgets: $depends" ;; esac
fi

root="$work/root"
dpkg-deb -x "$deb" "$root"
expected=(
    usr/bin/torvelle-cli
    usr/share/applications/torvelle.desktop
    usr/share/icons/hicolor/scalable/apps/torvelle.svg
)
for size in 16 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/torvelle.png")
done
if [ "$window" = 1 ]; then
    expected+=(usr/bin/torvelle)
fi
for file in "${expected[@]}"; do
    [ -f "$root/$file" ] || fail "missing from the package: /$file"
done
for size in 16 32 48 64 128 256; do
    header=$(od -An -tx1 -j16 -N8 "$root/usr/share/icons/hicolor/${size}x${size}/apps/torvelle.png" | tr -d ' \n')
    [ "$header" = "$(printf '%08x%08x' "$size" "$size")" ] || fail "icon ${size}x${size} has the wrong size"
done
grep -qx 'Categories=Graphics;' "$root/usr/share/applications/torvelle.desktop" || fail "desktop entry category"
grep -qx 'Exec=torvelle' "$root/usr/share/applications/torvelle.desktop" || fail "desktop entry command"

printed=$("$root/usr/bin/torvelle-cli" --version)
[ "$printed" = "torvelle-cli $version" ] || fail "unpacked torvelle-cli --version printed '$printed'"
period=$("$root/usr/bin/torvelle-cli" period 256)
[ "$period" = 192 ] || fail "unpacked torvelle-cli period 256 printed '$period'"
echo "OK: $(basename "$deb") installs and runs"
