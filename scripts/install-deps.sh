#!/usr/bin/env bash
# Installs every Debian package the project needs; the one place that lists them.
# Idempotent: a machine that has them all skips apt entirely.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config ninja-build git
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-svg-dev qt6-webengine-dev
  qt6-multimedia-dev qt6-positioning-dev qt6-httpserver-dev qt6-websockets-dev
  libqt6sql6-sqlite qt6-image-formats-plugins
  qtkeychain-qt6-dev libzxing-dev libqrencode-dev libsqlite3-dev libsodium-dev
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-thai-tlwg fonts-noto-core fonts-roboto
  libthai0 gstreamer1.0-plugins-base
  gnome-keyring libsecret-tools dbus xvfb xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
