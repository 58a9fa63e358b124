#!/usr/bin/env bash
# Fuzzes the definition scanner and loader with libFuzzer under AddressSanitizer for a
# bounded time. Not part of the default build or test run.
#   bash scripts/fuzz_dcl.sh [seconds]     (default 60; FUZZ_DIR sets the work folder)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
work=${FUZZ_DIR:-build-fuzz}
mkdir -p "$work/corpus"
cp tests/fixtures/dcl/appl/*/dcl/*.dcl "$work/corpus/"

packages="ruby-3.1 libpng libjpeg libtiff-4 zlib libopenjp2 cairo pango pangocairo osmesa glu uuid"
if [ ! -x "$work/dcl_fuzz" ] || [ -n "$(find src tests/fuzz -newer "$work/dcl_fuzz" -name '*.[ch]*' | head -1)" ]; then
  echo "fuzz_dcl: building $work/dcl_fuzz"
  # shellcheck disable=SC2046
  clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address -fno-omit-frame-pointer -Isrc \
    $(pkg-config --cflags $packages) $(find src -name '*.cpp' | sort) tests/fuzz/dcl_fuzz.cpp \
    $(pkg-config --libs $packages) -lgif -o "$work/dcl_fuzz"
fi
"$work/dcl_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 "$work/corpus"
