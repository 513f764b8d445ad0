#!/usr/bin/env bash
# Runs every fuzz program of a SUITE_FUZZ build for a fixed time on a scratch copy of its
# seed corpus (fuzz/corpus/<target>/), a few at a time. Exits non-zero when any of them
# finds a crash, a leak, a sanitizer report or a time-out; what it found stays in the
# scratch folder, whose path is printed.
#   scripts/fuzz.sh <build folder> [seconds per target] [targets at once]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:?build folder of a SUITE_FUZZ configuration}
seconds=${2:-25}
jobs=${3:-$(nproc)}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tirvo-fuzz-run.XXXXXX")
echo "fuzz: ${seconds}s per target, ${jobs} at once; findings and logs in ${scratch}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=${PWD}/testsupport/lsan.supp"
export QT_QPA_PLATFORM=offscreen

# Public files of other projects that some targets read as further seeds when the shared
# test data is there; libFuzzer only reads them (it adds what it finds to the first folder).
extra_seeds() {
  case $1 in
    pads_translator) [ -d ../shared/testdata/pads ] && echo "$PWD/../shared/testdata/pads" ;;
  esac
  return 0
}

run_one() {
  local target=$1 program="$build/fuzz/fuzz_$1"
  mkdir -p "$scratch/$target/corpus" "$scratch/$target/found"
  cp -r "fuzz/corpus/$target/." "$scratch/$target/corpus/"
  local seeds
  seeds=$(extra_seeds "$target")
  # Each program's own output (stdout and stderr) is dropped; libFuzzer keeps its own
  # messages and every sanitizer report on the log. An input is a hang after a minute:
  # the first one also starts Qt, which takes long on a busy machine.
  if "$program" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -max_len=65536 \
      -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$scratch/$target/found/" \
      "$scratch/$target/corpus" $seeds > "$scratch/$target/log" 2>&1; then
    echo "fuzz: $target ok ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$scratch/$target/log" | grep -o '[0-9]*$') runs)"
  else
    echo "fuzz: $target FAILED, see $scratch/$target/log"
    tail -n 40 "$scratch/$target/log"
    return 1
  fi
}
export -f run_one extra_seeds
export build seconds scratch

targets=$(cd fuzz/corpus && ls -d */ | tr -d /)
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'run_one {}'
