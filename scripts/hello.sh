#!/usr/bin/env bash
# Builds the library and runs the first example plugin, examples/hello: its dialog is shown
# on the desktop when there is one, else rendered to a PNG file.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
ruby -I"$build_dir/ext" -Iruby examples/hello/hello.rb "$@"
