#!/usr/bin/env bash
# Installs what is missing, builds Orvane with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the whole test suite offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
# Line tables only (-g1): the sanitizers' reports keep their file and line
# numbers, and the suite builds in about a third less time than with -g.
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DORVANE_SANITIZE=ON
cmake --build build-test --parallel
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build-test --output-on-failure --parallel "$(nproc)"
