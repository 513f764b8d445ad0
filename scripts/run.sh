#!/usr/bin/env bash
# Sets up the machine and builds the whole suite (optimised, without the tests).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSUITE_TESTS=OFF
cmake --build "$build"
echo "Built the suite in $build"

# Convert the bundled sample PADS design with PadsToZorp.
sample="$build/sample"
mkdir -p "$sample"
cp translator/samples/sample.asc "$sample/"
"$build/translator/PadsToZorp" "$sample/sample.asc"
echo "Converted $sample/sample.asc to $sample/sample.pcb (report: $sample/sample.log)"
