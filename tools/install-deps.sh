#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail
# qt6-base-dev: the desktop program (Widgets, and PrintSupport for printing); its window tests
# run with the offscreen platform, so no display server is needed. poppler-utils: the printing
# tests read the PDF files they print back as text (pdftotext) and as pictures (pdftoppm).
# clang, libclang-rt-14-dev: the fuzz targets (libFuzzer and the sanitizer runtimes).
packages=(cmake ninja-build g++ make libgtest-dev libgmock-dev googletest libbenchmark-dev
          qt6-base-dev poppler-utils clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
