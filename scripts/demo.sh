#!/usr/bin/env bash
# Builds the library and runs the demo: the host stand-in loads it into Ruby and the
# sample application in examples/ walks the main roads.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
ruby -I"$build_dir/ext" -Iruby examples/demo.rb "$@"
