#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs, only those that are missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
  zlib1g-dev libjpeg62-turbo-dev
  libosmium2-dev libprotozero-dev libexpat1-dev libbz2-dev libproj-dev
  fonts-liberation2
  libgtest-dev libgmock-dev libbenchmark-dev
  libxcb1-dev
  xvfb xauth x11-xkb-utils openbox xdotool
  desktop-file-utils
  poppler-utils
)
if [ "${ORIENTIR_FUZZ_DEPS:-0}" = 1 ]; then
  packages+=(clang libclang-rt-14-dev)
fi
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The server tests start a Firebird server of their own. Installing the server package would also
# set up and start a system service, so only its files are unpacked, into .deps/ of the source tree.
top="$(cd "$(dirname "$0")/.." && pwd)"
server_root="$top/.deps/firebird-server"
if [ ! -x "$server_root/usr/sbin/firebird" ]; then
  download="$(mktemp -d)"
  if ! (cd "$download" && apt-get download -qq firebird3.0-server 2>/dev/null); then
    $sudo apt-get update -qq
    (cd "$download" && apt-get download -qq firebird3.0-server)
  fi
  mkdir -p "$server_root"
  dpkg-deb -x "$download"/firebird3.0-server_*.deb "$server_root"
  rm -rf "$download"
fi
