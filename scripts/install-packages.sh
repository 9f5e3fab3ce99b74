#!/usr/bin/env bash
# Installs what the build, the programs and the tests need, on Debian 12, as root.
# Quick when everything is already there.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config ccache mold
  qt6-base-dev libqt6opengl6-dev qt6-charts-dev qt6-serialport-dev qt6-multimedia-dev
  libqt6sql6-sqlite libqt6sql6-psql
  libsodium-dev libxlsxwriter-dev libpcsclite-dev libpq-dev libx11-dev qt6-translations-l10n
  postgresql socat poppler-utils fonts-wqy-microhei unzip python3-openpyxl
  # the real devices of the suite: PC/SC with a virtual reader (whose card is written with the
  # virtual smart card package, which needs the crypto library), a print server (cups brings its
  # socket backend, the queue's device), an office suite
  iproute2 pcscd vsmartcard-vpcd python3-virtualsmartcard python3-pycryptodome
  cups cups-daemon cups-client libreoffice-calc-nogui libreoffice-writer-nogui libreoffice-base-drivers
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
