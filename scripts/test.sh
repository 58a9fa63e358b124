#!/usr/bin/env bash
# Builds the library and runs every test (C++ and Ruby) through ctest; then runs every
# fuzz target for a few seconds (FUZZ_SECONDS, default 10), so that a target that no
# longer builds or a loader that crashes fails the run. The fuzz targets build beside
# the library, in a folder of their own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build_dir=${BUILD_DIR:-build}
fuzz_dir=${build_dir}-fuzz
FUZZ_BUILD_DIR=$fuzz_dir bash scripts/fuzz.sh --build-only >"$fuzz_dir.log" 2>&1 &
fuzz_build=$!
cmake -S . -B "$build_dir" -DQUIMBELORN_WERROR=ON >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
# Tests that drive a desktop are sensitive to load: both builds end before they run.
if ! wait "$fuzz_build"; then
  tail -40 "$fuzz_dir.log"
  echo "test: the fuzz targets do not build (log: $fuzz_dir.log)"
  exit 1
fi

# The display tests show their windows on an X server of this run's own, on a display
# number the server picks itself, stopped when the run ends.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -f "$display_file"' EXIT
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
[ -s "$display_file" ] || { echo "test: the X server for the display tests did not start"; exit 1; }
export QUIMBELORN_TEST_DISPLAY=":$(head -n1 "$display_file")"

ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)" "$@"
FUZZ_BUILD_DIR=$fuzz_dir bash scripts/fuzz.sh "${FUZZ_SECONDS:-10}"
