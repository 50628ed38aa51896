#!/bin/sh
# Installs Debian's Mapnik binding for the peer benchmark (bench_mapnik.py). Only this benchmark
# needs it: ./run, ./test and scripts/install-deps.sh never install it.
set -e
if /usr/bin/python3 -c 'import mapnik' 2>/dev/null; then
    exit 0
fi
SUDO=
if [ "$(id -u)" -ne 0 ]; then
    SUDO=sudo
fi
$SUDO apt-get install -y --no-install-recommends python3-mapnik fonts-dejavu-core
