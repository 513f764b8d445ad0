#!/usr/bin/env bash
# Sets up the machine and builds the whole suite (optimised, without the tests).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSUITE_TESTS=OFF
cmake --build "$build"
echo "Built the suite in $build"
