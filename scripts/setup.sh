#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Lirafon needs.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-httpserver-dev qt6-websockets-dev qt6-svg-dev
  qcoro-qt6-dev qtkeychain-qt6-dev libsecret-1-0
  libmpv-dev libpulse-dev libtag1-dev libicu-dev libsqlite3-dev libsqlitecpp-dev
  nlohmann-json3-dev libspdlog-dev libfmt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth sox ffmpeg dbus dbus-x11 gnome-keyring libsecret-tools playerctl
  fonts-noto-cjk fonts-noto-color-emoji fonts-material-design-icons-iconfont qt6-translations-l10n
  supysonic python3-waitress pulseaudio
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]} (run as root to install them)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
fi
