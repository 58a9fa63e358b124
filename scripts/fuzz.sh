#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# in a folder of their own and runs each for a bounded time, several at once:
#   bash scripts/fuzz.sh [seconds per target, default 60] [target ...]
#   bash scripts/fuzz.sh --build-only
# Targets: png jpeg gif bmp tga tiff jp2 definition csv_fields translations settings
# attributes component_list ini_file registry_text (all by default). Each keeps its corpus
# in <build>/corpus/<target>; a crash is left in <build>/crashes/<target>/ and fails the
# run: copy the input to tests/fixtures/fuzz/<target>/ (the C++ tests replay it) and fix.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
dir=${FUZZ_BUILD_DIR:-build-fuzz}
all_targets=(png jpeg gif bmp tga tiff jp2 definition csv_fields translations settings attributes component_list
             ini_file registry_text)

CC=clang CXX=clang++ cmake -S . -B "$dir" -DQUIMBELORN_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j"${FUZZ_BUILD_JOBS:-$(nproc)}"
[ "${1:-}" != --build-only ] || exit 0

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")
jobs=${FUZZ_JOBS:-$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))}

# One target: its corpus grows from the seeds; memory per run and time per input are
# limited, so a decoder that takes too much is a finding too.
run_target() {
  local target=$1
  mkdir -p "$dir/corpus/$target" "$dir/crashes/$target"
  if "$dir/fuzz_$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
       -print_final_stats=1 -artifact_prefix="$dir/crashes/$target/" \
       "$dir/corpus/$target" "$dir/seeds/$target" >"$dir/$target.log" 2>&1; then
    echo "fuzz: $target ok ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$dir/$target.log" | grep -o '[0-9]*$') runs)"
  else
    echo "fuzz: $target FAILED, see $dir/$target.log and $dir/crashes/$target/"
    grep -m3 -E 'ERROR|runtime error|broken promise|Test unit written' "$dir/$target.log" || tail -5 "$dir/$target.log"
    return 1
  fi
}

status=0
running=0
for target in "${targets[@]}"; do
  [ -x "$dir/fuzz_$target" ] || { echo "fuzz: no target $target"; status=1; continue; }
  run_target "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
