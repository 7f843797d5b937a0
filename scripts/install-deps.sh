#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing the program need.
set -euo pipefail
packages=(
  cmake g++ make pkg-config
  qt6-base-dev libgl-dev
  libsqlite3-dev libsqlitecpp-dev sqlite3
  libkainjow-mustache-dev libxlsxwriter-dev mdbtools-dev libcsv-dev
  libboost-dev libeigen3-dev libzip-dev libgdal-dev gdal-bin
  qt6-translations-l10n
  arj
  dpkg-dev  # dpkg-shlibdeps: the Debian package's Depends, read from the binaries
  libgtest-dev libbenchmark-dev
  fonts-dejavu-core poppler-utils unzip
)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
