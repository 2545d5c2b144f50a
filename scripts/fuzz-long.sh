#!/usr/bin/env bash
# A long run of the fuzz targets built by `make fuzz` (build-fuzz/):
#
#   scripts/fuzz-long.sh [-r RUNS] [-j WORKERS] [target ...]
#
# Each target runs until RUNS inputs (default 10,000,000) have been executed in total, shared
# out over WORKERS processes (default 1) that fuzz one corpus, build-fuzz/fuzz/corpus/<target>,
# seeded from the same files as the short runs. Targets run one after the other; start several
# copies of the script with different targets to use more cores. Every process runs under
# `nice -n 10`. Logs go to build-fuzz/fuzz/logs/<target>-<worker>.log; a crash leaves its input
# as build-fuzz/fuzz/crash-* (or leak-*, timeout-*, oom-*) and makes the script exit 1.
# The last line of each target is "<target>: <runs> runs in <seconds> s, <outcome>".
# FUZZ_ARGS adds libFuzzer options (for example FUZZ_ARGS=-max_len=2048). Unless ASAN_OPTIONS
# says otherwise, stack use after return is not looked for: it costs a third of the speed of the
# JSON targets and our code returns no pointers to its locals.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
fuzz="${FUZZ_BUILD:-$here/build-fuzz}/fuzz"
runs=10000000
workers=1
while getopts "r:j:" opt; do
  case $opt in
    r) runs=$OPTARG ;;
    j) workers=$OPTARG ;;
    *) sed -n '2,12p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(save_record preferences definitions section locale input_script)

declare -A seeds=(
  [save_record]="$here/tests/game/meta/fixtures"
  [preferences]="$here/fuzz/corpus/prefs"
  [definitions]="$here/content/defs"
  [section]="$here/content/sections"
  [locale]="$here/content/locales"
  [input_script]="$here/fuzz/corpus/input-script"
)
# The scratch files of each input stay in memory.
[ -d /dev/shm ] && export TMPDIR=/dev/shm
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_stack_use_after_return=0}"
mkdir -p "$fuzz/logs"
status=0
for target in "${targets[@]}"; do
  binary="$fuzz/fuzz_$target"
  if [ ! -x "$binary" ] || [ -z "${seeds[$target]:-}" ]; then
    echo "$target: no such fuzz target (build them with make fuzz)" >&2
    exit 2
  fi
  corpus="$fuzz/corpus/$target"
  mkdir -p "$corpus"
  share=$(((runs + workers - 1) / workers))
  start=$(date +%s)
  pids=()
  for ((w = 0; w < workers; ++w)); do
    nice -n 10 "$binary" -runs="$share" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -reload=60 ${FUZZ_ARGS:-} -artifact_prefix="$fuzz/" "$corpus" "${seeds[$target]}" \
      >"$fuzz/logs/$target-$w.log" 2>&1 &
    pids+=($!)
  done
  failed=0
  for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
    # The scratch folder of the worker (files a loader read), kept by a crash as well: the
    # crash's input is the artifact, not this folder.
    rm -rf "${TMPDIR:-/tmp}/sb_fuzz_$pid"
  done
  seconds=$(($(date +%s) - start))
  total=$(cat "$fuzz/logs/$target"-*.log |
            sed -n 's/^stat::number_of_executed_units: *//p' | awk '{s += $1} END {print s + 0}')
  if [ $failed -eq 0 ]; then
    echo "$target: $total runs in $seconds s, no crash"
  else
    echo "$target: $total runs in $seconds s, FAILED (see $fuzz/logs/$target-*.log)"
    status=1
  fi
done
exit $status
