#!/usr/bin/env bash
# Sets up the machine, then checks the suite and exits non-zero on any failure:
#   1. the layer check (scripts/check-layers.py);
#   2. g++ compiles and links everything, tests included, without sanitizers, and runs
#      every test, so that a fault the sanitizers' allocator hides (a reused address, an
#      uninitialised value that happens to be zero) shows (at -O0: g++ 12 warns falsely
#      about inlined std::string copies at -O1 without the sanitizers, and -O0 costs no
#      more), and compiles the platform library once more with the release flags, where a
#      -Wstringop-overflow or -Warray-bounds warning is an error (SUITE_RELEASE_WARNINGS);
#   3. clang builds everything with AddressSanitizer, UndefinedBehaviorSanitizer and the
#      fuzz programs (one compile serves both), runs every test, then runs each fuzz
#      program for a short, fixed time (FUZZ_SECONDS, default 25) on a copy of its seed
#      corpus.
# Both compiles warn with -Wall -Wextra; SUITE_WERROR=1 makes warnings errors. The test
# programs share one precompiled GoogleTest header (SUITE_PCH).
# Each phase prints its wall and CPU time. With ccache installed, compiles are cached
# between runs on the same machine (CCACHE_DIR, default ~/.cache/ccache).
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
  # Lets ccache cache the compiles that use the precompiled header.
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
fi

export QT_QPA_PLATFORM=offscreen
# The suppressions cover outside libraries only (see the file).
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:suppressions=${PWD}/testsupport/asan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
jobs=$(nproc)
werror=OFF
if [ "${SUITE_WERROR:-0}" != 0 ]; then werror=ON; fi

# The libraries stay one-way: no include or link against the layer order, no cycle.
python3 scripts/check-layers.py

gcc_build=build/gcc
cmake -S . -B "$gcc_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0" \
  -DSUITE_PCH=ON -DSUITE_RELEASE_WARNINGS=ON -DCMAKE_COMPILE_WARNING_AS_ERROR="$werror"
phase "g++ build" cmake --build "$gcc_build"
phase "g++ tests" ctest --test-dir "$gcc_build" --output-on-failure -j "$jobs" --timeout 300

clang_build=build/fuzz
# Line tables are all the sanitizers' reports need, at a fraction of full debug information's
# cost; the test programs' own code, unoptimized, compiles in about half the time.
CC=clang CXX=clang++ cmake -S . -B "$clang_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DSUITE_FUZZ=ON -DSUITE_PCH=ON -DSUITE_TESTS_O0=ON -DCMAKE_COMPILE_WARNING_AS_ERROR="$werror"
phase "clang build" cmake --build "$clang_build"
phase "clang tests" ctest --test-dir "$clang_build" --output-on-failure -j "$jobs" --timeout 300
phase "fuzz" bash scripts/fuzz.sh "$clang_build" "${FUZZ_SECONDS:-25}" "$jobs"
