#!/usr/bin/env bash
# Installs every Debian package the build and the tests need. Safe to run again.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache time
  clang libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev
  qt6-base-dev libqt6printsupport6
  zlib1g-dev bison flex
  libgsf-1-dev libpolyclipping-dev uuid-dev
  python3 python3-olefile
  libstorm-dev
  fontconfig fonts-liberation2
  xvfb xdotool x11-utils x11-xserver-utils openbox
  x11-apps netpbm
  dbus-daemon libglib2.0-bin at-spi2-core
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Faces the suite names that Linux lacks: aliases to metric-compatible ones.
fonts_conf=/etc/fonts/conf.d/31-tirvo-metric-aliases.conf
if ! cmp -s "$(dirname "$0")/fonts/31-tirvo-metric-aliases.conf" "$fonts_conf"; then
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO install -m 0644 "$(dirname "$0")/fonts/31-tirvo-metric-aliases.conf" "$fonts_conf"
fi
