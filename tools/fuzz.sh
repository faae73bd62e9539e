#!/usr/bin/env bash
# Builds the fuzz targets with clang and fuzzes every one for MINUTES minutes.
#   tools/fuzz.sh MINUTES [TARGET...]
# JOBS=2 tools/fuzz.sh 5 runs two targets at a time (default one).
#
# New inputs gather in build-fuzz/corpus/<target>; the seeds in
# fuzz/corpus/<target> are read and never changed. An input that crashes,
# hangs (10 s), leaks or runs out of memory is saved in
# build-fuzz/findings/<target>/ and ends that target's run. To keep a finding:
# fix the fault, add a test that fails without the fix, and copy the input into
# fuzz/corpus/<target>/, where every test run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=${1:-}
if ! [[ "$minutes" =~ ^[0-9]+$ ]] || [ "$minutes" -eq 0 ]; then
  echo "usage: $0 MINUTES [TARGET...]" >&2
  exit 2
fi
shift
jobs=${JOBS:-1}

cmake -S . -B build-fuzz -DKEYLARK_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "$(nproc 2>/dev/null || echo 2)" --target fuzz_targets >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for program in build-fuzz/fuzz/fuzz_*; do targets+=("${program##*/fuzz_}"); done
fi
# Every input works in a folder of its own: in memory where there is room.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

fuzz_one() {
  local t=$1
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/findings/$t"
  local dict=()
  [ -f "fuzz/dict/$t.dict" ] && dict=("-dict=fuzz/dict/$t.dict")
  "build-fuzz/fuzz/fuzz_$t" -max_total_time=$((minutes * 60)) -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "${dict[@]}" -artifact_prefix="build-fuzz/findings/$t/" \
    "build-fuzz/corpus/$t" "fuzz/corpus/$t" >"build-fuzz/findings/$t/last-run.log" 2>&1 || true
}

running=0
for t in "${targets[@]}"; do
  if [ ! -x "build-fuzz/fuzz/fuzz_$t" ]; then
    echo "no fuzz target named $t" >&2
    exit 2
  fi
  echo "fuzzing $t for $minutes min" >&2
  fuzz_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

status=0
printf '%-14s %11s %7s %6s %7s  %s\n' target inputs exec/s cov corpus findings
for t in "${targets[@]}"; do
  log="build-fuzz/findings/$t/last-run.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  corpus=$(find "build-fuzz/corpus/$t" -type f | wc -l)
  findings=$(find "build-fuzz/findings/$t" -type f ! -name last-run.log | wc -l)
  printf '%-14s %11s %7s %6s %7s  %s\n' "$t" "${runs:-?}" "${speed:-?}" "${cov:-?}" "$corpus" \
    "$findings"
  if [ "$findings" -gt 0 ]; then
    status=1
    grep -m1 -E 'ERROR|check failed|Timeout|out-of-memory' "$log" | sed 's/^/    /' || true
  fi
done
exit $status
