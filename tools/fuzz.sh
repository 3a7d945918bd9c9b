#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and fuzzes each for a bounded time
# (about a minute in all), starting from the committed seed corpus. Inputs that crash are kept
# in build-fuzz/artifacts/; the script exits non-zero when any target crashed. A crashing input
# belongs under tests/fuzz/regressions/<target>/ once the fault is fixed: every build replays it.
#   tools/fuzz.sh [seconds per cell target]   (the whole-run target gets twice as long)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-5}

cmake --preset fuzz >/dev/null
# The targets as tests/fuzz/CMakeLists.txt names them.
mapfile -t targets <build-fuzz/fuzz_targets.txt
cmake --build --preset fuzz -j"$(nproc 2>/dev/null || echo 2)" --target "${targets[@]}"

mkdir -p build-fuzz/artifacts
failed=()
for target in "${targets[@]}"; do
  # New inputs go to a working corpus in the build folder; the committed seeds stay as they are.
  work=build-fuzz/corpus/$target
  mkdir -p "$work"
  case $target in
    fuzz_conversion) max_len=8192 time=$((seconds * 2)) ;;
    fuzz_shift_date | fuzz_number_form) max_len=32 time=$seconds ;;
    *) max_len=128 time=$seconds ;;
  esac
  log=build-fuzz/artifacts/$target.log
  if build-fuzz/tests/fuzz/$target "$work" "tests/fuzz/corpus/$target" \
      -max_total_time="$time" -max_len="$max_len" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/artifacts/$target-" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz: $target: $runs inputs in ${time}s, no crash"
  else
    echo "fuzz: $target CRASHED; input kept in build-fuzz/artifacts/, log in $log"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|.*violated)' "$log" | head -5 || true
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: ${#failed[@]} failed, ${failed[*]}"
  exit 1
fi
echo "fuzz: ${#targets[@]} passed, 0 failed"
