#!/usr/bin/env bash
# Builds the Debian packages of a build tree with cpack, as a user would install them, and checks
# each: its name, version and dependencies (torvelle-cli free of Qt, torvelle naming the display
# plugins and fonts it cannot do without), exactly the files it holds, that its desktop entry,
# software-centre description and manual pages are valid, that it carries the project's changelog
# and a Debian changelog, that lintian finds nothing to warn about, and that the unpacked programs
# run.
#   deb_packages_test.sh BUILD_DIR VERSION DEBIAN_VERSION WINDOW_BUILT(0|1) HARDENED(0|1) CHANGELOG_MD
# VERSION is Torvelle's, DEBIAN_VERSION the packages' (VERSION and a Debian revision). HARDENED
# says the tree is built as the packages are, so that lintian's hardening tags count.
set -euo pipefail
build=$1
version=$2
debian_version=$3
window=$4
hardened=$5
changelog=$6

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The one package file of PACKAGE in the cpack output.
package_file() {
    local found=("$work"/package/"$1"_"$debian_version"_*.deb)
    [ "${#found[@]}" -eq 1 ] && [ -f "${found[0]}" ] || fail "expected one $1 package, found: ${found[*]}"
    echo "${found[0]}"
}

# Fails unless the package DEB holds exactly the files listed on standard input.
expect_exact_files() {
    local deb=$1
    sort >"$work/expected"
    dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort >"$work/held"
    diff -u "$work/expected" "$work/held" >&2 || fail "$(basename "$deb") holds other files than expected"
}

# Fails unless the Depends of DEB names every package given.
expect_depends_on() {
    local deb=$1
    shift
    local depends
    depends=$(dpkg-deb -f "$deb" Depends)
    for package in "$@"; do
        grep -Eq "(^|, )$package( |,|$)" <<<"$depends" ||
            fail "$(basename "$deb") Depends lacks $package: $depends"
    done
}

# Fails unless the manual page renders without warnings and says each text given.
expect_manual() {
    local page=$1
    shift
    gzip -t "$page" || fail "$page is not gzip-compressed"
    gzip -dc "$page" | groff -man -Tutf8 -ww -z 2>"$work/groff.log"
    [ ! -s "$work/groff.log" ] || { cat "$work/groff.log" >&2; fail "$page has roff warnings"; }
    gzip -dc "$page" | groff -man -rLL=500n -Tascii -P-cbou 2>/dev/null | tr -s " " >"$work/page.txt"
    for text in "$@"; do
        grep -qF -- "$text" "$work/page.txt" || fail "$page does not say: $text"
    done
}

# Fails unless FILE is compressed as Debian wants it: at the highest level with no name or time
# stored, so that the same sources give the same bytes.
expect_gzip_9n() {
    local file=$1
    gzip -t "$file" || fail "$file is not gzip-compressed"
    # Bytes 3 to 8 of the header: the flags (no name stored), the time (zero), the extra flags
    # (2: the highest level).
    local header
    header=$(od -An -tx1 -j3 -N6 "$file" | tr -d ' \n')
    [ "$header" = 000000000002 ] || fail "$file is not made by gzip -9n (header $header)"
}

# Fails unless the package unpacked at ROOT carries, in share/doc/PACKAGE, the project's changelog
# as changelog.gz and the packages' own as changelog.Debian.gz, whose latest entry is this version.
expect_changelogs() {
    local root=$1 package=$2
    local doc="$root/usr/share/doc/$package"
    expect_gzip_9n "$doc/changelog.gz"
    gzip -dc "$doc/changelog.gz" | cmp -s - "$changelog" || fail "$package: changelog.gz is not $changelog"
    expect_gzip_9n "$doc/changelog.Debian.gz"
    local latest
    latest=$(gzip -dc "$doc/changelog.Debian.gz" | head -1)
    [ "$latest" = "torvelle ($debian_version) unstable; urgency=medium" ] ||
        fail "$package: changelog.Debian.gz begins with '$latest'"
}

# Fails when lintian reports an error or a warning about the package DEB, or, in a hardened tree,
# any of its hardening tags at whatever level that the package does not override: those say a
# program was built without the flags Debian builds with. The other informational tags, and the
# overridden ones (O:), are shown but allowed.
expect_lintian_clean() {
    local deb=$1
    lintian --allow-root --display-info --show-overrides --fail-on none "$deb" \
        >"$work/lintian.log" 2>"$work/lintian.err" ||
        { cat "$work/lintian.err" >&2; fail "lintian could not check $(basename "$deb")"; }
    echo "lintian $(basename "$deb"):"
    sed 's/^/    /' "$work/lintian.log"
    local refused='^[EW]: '
    [ "$hardened" = 0 ] || refused+='|^[^O]: .*hardening'
    ! grep -E "$refused" "$work/lintian.log" >&2 ||
        fail "lintian finds errors, warnings or missing hardening in $(basename "$deb")"
}

[ -f "$changelog" ] || fail "no changelog at $changelog"
[ -f "$build/CPackConfig.cmake" ] || fail "no CPackConfig.cmake in $build"
cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack could not build the packages"; }
expected_count=$((1 + window))
debs=("$work"/package/*.deb)
[ "${#debs[@]}" -eq "$expected_count" ] || fail "expected $expected_count packages, found: ${debs[*]}"

# torvelle-cli: the batch command alone, for machines without a desktop.
cli=$(package_file torvelle-cli)
[ "$(dpkg-deb -f "$cli" Package)" = torvelle-cli ] || fail "torvelle-cli package name"
[ "$(dpkg-deb -f "$cli" Version)" = "$debian_version" ] || fail "torvelle-cli package version"
echo "torvelle-cli Depends: $(dpkg-deb -f "$cli" Depends)"
expect_depends_on "$cli" libc6 'libstdc\+\+6'
# The codecs' libraries, found by dpkg-shlibdeps as the program links them.
expect_depends_on "$cli" libspng0 libjpeg62-turbo libwebp7 libwebpmux3 libgif7 libtiff6
! dpkg-deb -f "$cli" Depends | grep -qi qt || fail "torvelle-cli depends on Qt"
expect_exact_files "$cli" <<'LIST'
usr/bin/torvelle-cli
usr/share/doc/torvelle-cli/changelog.Debian.gz
usr/share/doc/torvelle-cli/changelog.gz
usr/share/doc/torvelle-cli/copyright
usr/share/man/man1/torvelle-cli.1.gz
LIST
cli_root="$work/cli"
dpkg-deb -x "$cli" "$cli_root"
! readelf -d "$cli_root/usr/bin/torvelle-cli" | grep -qi 'NEEDED.*qt' || fail "torvelle-cli links Qt"
expect_changelogs "$cli_root" torvelle-cli
expect_lintian_clean "$cli"
head -1 "$cli_root/usr/share/doc/torvelle-cli/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "torvelle-cli copyright is not in Debian's format"
expect_manual "$cli_root/usr/share/man/man1/torvelle-cli.1.gz" \
    "torvelle-cli - scramble and unscramble" "COMMANDS" "--output-dir DIR" "--every K" \
    "EXIT STATUS" "torvelle(1)"
printed=$("$cli_root/usr/bin/torvelle-cli" --version)
[ "$printed" = "torvelle-cli $version" ] || fail "unpacked torvelle-cli --version printed '$printed'"
period=$("$cli_root/usr/bin/torvelle-cli" period 256)
[ "$period" = 192 ] || fail "unpacked torvelle-cli period 256 printed '$period'"
echo "OK: $(basename "$cli")"

[ "$window" = 1 ] || exit 0

# torvelle: the window and what a desktop needs to offer it.
deb=$(package_file torvelle)
[ "$(dpkg-deb -f "$deb" Package)" = torvelle ] || fail "torvelle package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$debian_version" ] || fail "torvelle package version"
echo "torvelle Depends: $(dpkg-deb -f "$deb" Depends)"
expect_depends_on "$deb" libc6 'libstdc\+\+6' libqt6widgets6 qt6-qpa-plugins fonts-liberation
{
    echo usr/bin/torvelle
    echo usr/share/applications/torvelle.desktop
    echo usr/share/doc/torvelle/changelog.Debian.gz
    echo usr/share/doc/torvelle/changelog.gz
    echo usr/share/doc/torvelle/copyright
    echo usr/share/man/man1/torvelle.1.gz
    echo usr/share/metainfo/io.github.torvelle.Torvelle.metainfo.xml
    echo usr/share/icons/hicolor/scalable/apps/torvelle.svg
    for size in 16 32 48 64 128 256; do
        echo "usr/share/icons/hicolor/${size}x${size}/apps/torvelle.png"
    done
} | expect_exact_files "$deb"
root="$work/window"
dpkg-deb -x "$deb" "$root"
for size in 16 32 48 64 128 256; do
    header=$(od -An -tx1 -j16 -N8 "$root/usr/share/icons/hicolor/${size}x${size}/apps/torvelle.png" | tr -d ' \n')
    [ "$header" = "$(printf '%08x%08x' "$size" "$size")" ] || fail "icon ${size}x${size} has the wrong size"
done
entry="$root/usr/share/applications/torvelle.desktop"
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
grep -qx 'Exec=torvelle %f' "$entry" || fail "the desktop entry does not hand the file to torvelle"
grep -qx 'MimeType=image/bmp;image/x-bmp;image/png;image/jpeg;image/webp;image/tiff;image/gif;' "$entry" ||
    fail "the desktop entry does not offer Torvelle for every format the window opens"
appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.torvelle.Torvelle.metainfo.xml" ||
    fail "the metainfo is not valid"
grep -q '<launchable type="desktop-id">torvelle.desktop</launchable>' \
    "$root/usr/share/metainfo/io.github.torvelle.Torvelle.metainfo.xml" ||
    fail "the metainfo does not launch the packaged desktop entry"
expect_changelogs "$root" torvelle
expect_lintian_clean "$deb"
cmp -s "$root/usr/share/doc/torvelle/copyright" "$cli_root/usr/share/doc/torvelle-cli/copyright" ||
    fail "the two packages carry different copyright files"
expect_manual "$root/usr/share/man/man1/torvelle.1.gz" \
    "torvelle [FILE]" "Opening from the desktop" "--version" "EXIT STATUS" "torvelle-cli(1)"
# Both answers need no display, so the unpacked program gives them here.
printed=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/torvelle" --version)
[ "$printed" = "torvelle $version" ] || fail "unpacked torvelle --version printed '$printed'"
echo "OK: $(basename "$deb")"
