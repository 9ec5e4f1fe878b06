#!/usr/bin/env bash
# The desktop entry and the software-centre description, as kept in the repository, pass the
# validators desktops and software centres hold them to.
#   metadata_test.sh PACKAGING_DIR
set -euo pipefail
packaging=$1
desktop-file-validate "$packaging/torvelle.desktop"
appstreamcli validate --no-net "$packaging/io.github.torvelle.Torvelle.metainfo.xml"
echo "OK: desktop entry and metainfo are valid"
