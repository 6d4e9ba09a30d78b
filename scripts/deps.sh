#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Usage: scripts/deps.sh [run|test]
set -euo pipefail
what=${1:-test}
packages=(cmake g++ make pkg-config libsqlite3-dev libidn2-dev libsystemd-dev libssl-dev librsvg2-bin qt6-base-dev qt6-webengine-dev qt6-httpserver-dev qt6-websockets-dev nlohmann-json3-dev libxcb1-dev libxcb-sync-dev libxcb-dpms0-dev libxcb-xinput-dev libxcb-xtest0-dev xvfb xauth)
if [ "$what" = test ]; then
  packages+=(libgtest-dev libgmock-dev googletest libbenchmark-dev clang libclang-rt-14-dev
             xdotool openbox python3 python3-dbus dbus-daemon imagemagick x11-utils clang-format-14 clang-tidy-14
             desktop-file-utils lintian dpkg-dev fakeroot shared-mime-info file man-db
             xscreensaver qt6ct systemd x11-xserver-utils prometheus curl)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
