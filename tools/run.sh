#!/usr/bin/env bash
# Installs what is missing, builds Orvane and starts it. Arguments and the
# environment (e.g. ORVANE_SIMULATOR=W71,receiver) are passed on.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_BUILD_TESTS=OFF -DORVANE_BUILD_BENCH=OFF
cmake --build build --parallel
exec build/app/orvane "$@"
