#!/usr/bin/env bash
# Sets up the machine, then checks the suite twice and exits non-zero on any failure:
#   1. g++ with AddressSanitizer and UndefinedBehaviorSanitizer builds everything and
#      runs every test;
#   2. clang builds everything again with the sanitizers and the fuzz programs (one
#      compile serves both), runs every test, then runs each fuzz program for a short,
#      fixed time (FUZZ_SECONDS, default 25) on a copy of its seed corpus.
# Each phase prints its wall and CPU time. With ccache installed, compiles are cached
# between runs on the same machine (CCACHE_DIR, default ~/.cache/ccache).
# SUITE_CLANG_TESTS=0 skips the clang build's test run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

phase() {
  local name=$1
  shift
  /usr/bin/time -f "time: $name: %e s wall, %U s user + %S s system CPU" "$@"
}

if command -v ccache > /dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
jobs=$(nproc)

# The libraries stay one-way: no include or link against the layer order, no cycle.
python3 scripts/check-layers.py

gcc_build=build/asan
cmake -S . -B "$gcc_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DSUITE_SANITIZE=ON
phase "g++ build" cmake --build "$gcc_build"
phase "g++ tests" ctest --test-dir "$gcc_build" --output-on-failure -j "$jobs" --timeout 300

clang_build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$clang_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DSUITE_FUZZ=ON
phase "clang build" cmake --build "$clang_build"
if [ "${SUITE_CLANG_TESTS:-1}" != 0 ]; then
  phase "clang tests" ctest --test-dir "$clang_build" --output-on-failure -j "$jobs" --timeout 300
fi
phase "fuzz" bash scripts/fuzz.sh "$clang_build" "${FUZZ_SECONDS:-25}" "$jobs"
