#!/usr/bin/env bash
# Builds a libFuzzer target per image decoder (clang, AddressSanitizer) and runs each
# for a bounded time: scripts/fuzz.sh [seconds per target, default 60] [decoder ...].
# Decoders: png jpeg gif bmp tga tiff jp2. Crashes are left in build-fuzz/<decoder>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
decoders=("$@")
[ ${#decoders[@]} -gt 0 ] || decoders=(png jpeg gif bmp tga tiff jp2)

declare -A types=([bmp]=1 [gif]=2 [jpeg]=3 [png]=4 [tiff]=6 [tga]=7 [jp2]=11)
out=build-fuzz
mkdir -p "$out"
kit_sources=(src/platform/image_kit.cpp src/platform/image_codecs_*.cpp src/platform/cstring.cpp)
flags=(-std=c++17 -g -O1 -Isrc $(pkg-config --cflags libpng libjpeg libtiff-4 libopenjp2))
libs=($(pkg-config --libs libpng libjpeg libtiff-4 libopenjp2) -lgif)

clang++ "${flags[@]}" tests/fuzz/make_seeds.cpp "${kit_sources[@]}" "${libs[@]}" -o "$out/make_seeds"
for decoder in "${decoders[@]}"; do mkdir -p "$out/$decoder/corpus"; done
mkdir -p "$out"/seeds/{png,jpeg,gif,bmp,tga,tiff,jp2}
"$out/make_seeds" "$out/seeds" 2>/dev/null || true

status=0
for decoder in "${decoders[@]}"; do
  type=${types[$decoder]:?unknown decoder $decoder}
  target="$out/fuzz_$decoder"
  echo "fuzz: building $decoder"
  clang++ "${flags[@]}" -fsanitize=fuzzer,address -DFUZZ_IMAGE_TYPE="$type" tests/fuzz/fuzz_decoder.cpp \
    "${kit_sources[@]}" "${libs[@]}" -o "$target"
  seeds="$out/seeds/$decoder"
  [ -d "$seeds" ] || seeds=""
  echo "fuzz: running $decoder for ${seconds}s"
  if ! (cd "$out/$decoder" && "../fuzz_$decoder" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=65536 \
          -print_final_stats=1 corpus ${seeds:+"../../$seeds"} 2>&1 | tail -n 12); then
    echo "fuzz: $decoder FAILED (see $out/$decoder)"
    status=1
  fi
done
exit $status
