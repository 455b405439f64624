#!/usr/bin/env bash
# Installs every Debian package the project needs; the one place that lists them.
# Idempotent: a machine that has them all skips apt entirely. Uses sudo when not run as root.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake pkg-config ninja-build git
  # Qt 6 and libraries
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-svg-dev qt6-webengine-dev
  qt6-multimedia-dev qt6-positioning-dev qt6-httpserver-dev qt6-websockets-dev
  libqt6sql6-sqlite qt6-image-formats-plugins
  qtkeychain-qt6-dev libzxing-dev libqrencode-dev libsqlite3-dev libsodium-dev libssl-dev
  libfontconfig-dev
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  # fonts: system Thai faces, and the files fonts/fontmap.json ships with the app
  fonts-thai-tlwg fonts-noto-core fonts-noto-ui-extra fonts-roboto fonts-roboto-unhinted
  # run-time pieces Qt loads by itself: Thai line breaking (dlopen), media backend plugins
  libthai0 gstreamer1.0-plugins-base
  # the video player: HTTP sources, the AVI demuxer and JPEG decoder of the sample videos
  gstreamer1.0-plugins-good
  # tests and headless runs: a secret service on a private D-Bus, a virtual display
  gnome-keyring libsecret-tools dbus xvfb xauth
)

# One dpkg-query for all: packages it does not know are missing too.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null \
  | awk '$NF == "installed" { print $1 }' || true)
missing=()
for p in "${PACKAGES[@]}"; do
  if ! grep -qx -- "$p" <<<"$installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "install-deps: these packages are missing and sudo is not available; as root run:" >&2
    echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  SUDO=(sudo)
fi
echo "Installing: ${missing[*]}"
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -q --no-install-recommends "${missing[@]}"
