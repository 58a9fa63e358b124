#!/usr/bin/env bash
# Builds and runs the image benchmark (not a test): each image operation on generated
# images of 1, 4 and 16 megapixels, with the time per megapixel. Where ImageMagick's
# convert is installed, the nearest equivalent convert command runs on the same files
# and its time is printed beside ours.
#   scripts/bench_images.sh [megapixels ...]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target bench_images >/dev/null
work=$(mktemp -d /tmp/quimbelorn-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1 4 16)

ours=$("$build_dir/bench_images" "$work" "${sizes[@]}")

have_magick=false
if command -v convert >/dev/null && convert -version 2>/dev/null | grep -q ImageMagick; then have_magick=true; fi

# The convert command nearest to each operation ({in}, {variant}, {alpha}, {out}).
declare -A magick=(
  [get_image_data]='identify -format %w {in}'
  [get_image_size]='convert {in} -trim info:'
  [trim_image]='convert {in} -trim +repage {out}'
  [make_alpha]='convert {in} -transparent blue {out}'
  [make_alpha crop]='convert {in} -transparent blue -trim +repage {out}'
  [make_alpha2]='convert {in} {variant} -compose difference -composite {out}'
  [trim_alpha]='convert {alpha} -alpha extract -negate -trim +repage {out}'
  [make_tileable]='convert {in} ( +clone -roll +50%+50% ) -compose blend -define compose:args=50 -composite {out}'
  [make_tileable radial]='convert {in} ( +clone -roll +50%+50% ) -compose blend -define compose:args=50 -composite {out}'
  [adjust_illumination]='convert {in} -colorspace HSL -colorspace sRGB {out}'
)

printf '%-22s %6s %10s %10s %14s\n' operation MP seconds "s per MP" "convert s/MP"
while read -r line; do
  case "$line" in operation*) continue ;; esac
  name=$(echo "$line" | sed -E 's/ +[0-9.]+ +[0-9.]+ +[0-9.]+.*$//')
  read -r mp seconds per_mp _ <<<"$(echo "${line#"$name"}")"
  theirs="-"
  if $have_magick && [ -n "${magick[$name]:-}" ]; then
    tag="$(printf '%.0f' "$mp")mp"
    command=${magick[$name]}
    command=${command//\{in\}/$work/in_$tag.png}
    command=${command//\{variant\}/$work/variant_$tag.png}
    command=${command//\{alpha\}/$work/alpha_$tag.png}
    command=${command//\{out\}/$work/magick_$tag.png}
    start=$(date +%s.%N)
    set -f
    # shellcheck disable=SC2086
    $command >/dev/null 2>&1 || true
    set +f
    end=$(date +%s.%N)
    theirs=$(echo "($end - $start) / $mp" | bc -l | xargs printf '%.3f')
  fi
  printf '%-22s %6s %10s %10s %14s\n' "$name" "$mp" "$seconds" "$per_mp" "$theirs"
done <<<"$ours"
$have_magick || echo "(ImageMagick's convert is not installed: no comparison)"
