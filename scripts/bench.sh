#!/usr/bin/env bash
# The benchmarks, each beside the program a user would reach for instead (its peer):
# builds a Release build, makes its own inputs, runs ours and the peer as whole processes
# in paired runs (turn about which goes first) and prints one table of the median times
# and their ratio (ours / peer; below 1 is faster).
#   bash scripts/bench.sh [paired runs, default 5] [section ...]
# Sections, one per area: images (the image operations against ImageMagick), scan (the
# component scan and the component browser against find), dialogs (dialog creation,
# against itself at a tenth of the size and against its time goal), display (the windows
# on an X server of its own, Xvfb: no peer, its own table of medians).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh >/dev/null
runs=${1:-5}
shift || true
sections=("$@")
[ ${#sections[@]} -gt 0 ] || sections=(images scan dialogs)
build_dir=${BENCH_BUILD_DIR:-build-release}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
# The programs a section runs.
build() { cmake --build "$build_dir" -j"$(nproc)" --target "$@" >/dev/null; }
work=$(mktemp -d /tmp/quimbelorn-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
rows=()
# Tables of sections that have no peer, printed after the main one.
tables=()

# Microseconds one command takes as a whole process; the command's words are split.
microseconds_of() {
  local start end
  start=$(date +%s%N)
  # shellcheck disable=SC2086
  if ! $1 >/dev/null 2>&1; then
    echo "bench: failed: $1" >&2
    return 1
  fi
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

# Microseconds a command reports for itself: the seconds it prints last. For the work of
# a call inside a host process (an interpreter's start is not ours to count).
reported_microseconds_of() {
  local out
  # shellcheck disable=SC2086
  if ! out=$($1 2>/dev/null); then
    echo "bench: failed: $1" >&2
    return 1
  fi
  awk -v s="$(echo "$out" | tail -n1)" 'BEGIN { printf "%d\n", s * 1e6 }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One benchmark: section, name, our command, the peer's command, the files the two
# write, removed before every run of either (so each writes a new file), when given, and
# how each is timed (microseconds_of unless a timer is named).
compare() {
  local section=$1 name=$2 ours=$3 peer=$4 outputs=${5:-} i
  local ours_timer=${6:-microseconds_of} peer_timer=${7:-microseconds_of}
  local ours_times=() peer_times=()
  # shellcheck disable=SC2086
  run() { [ -z "$outputs" ] || rm -f $outputs; "$1" "$2"; }
  for ((i = 0; i < runs; i++)); do
    if ((i % 2)); then
      peer_times+=("$(run "$peer_timer" "$peer")")
      ours_times+=("$(run "$ours_timer" "$ours")")
    else
      ours_times+=("$(run "$ours_timer" "$ours")")
      peer_times+=("$(run "$peer_timer" "$peer")")
    fi
  done
  local a b
  a=$(printf '%s\n' "${ours_times[@]}" | median)
  b=$(printf '%s\n' "${peer_times[@]}" | median)
  rows+=("$(awk -v s="$section" -v n="$name" -v a="$a" -v b="$b" \
    'BEGIN { printf "| %-8s | %-34s | %9.3f | %9.3f | %5.2f |", s, n, a / 1e6, b / 1e6, a / b }')")
}

# The image operations on a 12-megapixel photo-like picture (4000 x 3000) with a white
# border, and on the same picture framed in the key colour for cutting out. ImageMagick
# does the same work: PNG at zlib level 3 with adaptive filters (our level), JPEG at
# quality 90 with 2 x 2 chroma sampling, standard Huffman tables and the exact integer DCT
# (our settings: the two files are the same byte for byte; ImageMagick's own default
# optimises the Huffman tables), TIFF with deflate, BMP at 24 bits. Every result is a new
# file, except in the last row, where ours replaces the file of the run before (and so
# syncs it first) while ImageMagick writes over it.
section_images() {
  command -v convert >/dev/null || { echo "bench: ImageMagick is not installed" >&2; return 1; }
  build image_tool
  local tool="$build_dir/image_tool" in="$work/photo.png" keyed="$work/keyed.png"
  "$tool" photo "$in" 4000 3000
  "$tool" keyed "$keyed" 4000 3000
  compare images "get_image_size / identify" "$tool size $in" "identify -format %w,%h,%@ $in"
  local png="$work/a.png $work/b.png"
  compare images "trim_image" "$tool trim $in $work/a.png" "convert $in -trim +repage -quality 35 $work/b.png" "$png"
  compare images "make_alpha (key colour)" "$tool alpha $in $work/a.png" \
    "convert $in -transparent blue -quality 35 $work/b.png" "$png"
  compare images "make_alpha with crop" "$tool alpha $keyed $work/a.png crop" \
    "convert $keyed -transparent blue -trim +repage -quality 35 $work/b.png" "$png"
  compare images "to PNG" "$tool convert $in $work/a.png" "convert $in -quality 35 $work/b.png" "$png"
  compare images "to JPEG" "$tool convert $in $work/a.jpg" \
    "convert $in -quality 90 -sampling-factor 2x2,1x1,1x1 -define jpeg:optimize-coding=false \
-define jpeg:dct-method=islow $work/b.jpg" "$work/a.jpg $work/b.jpg"
  compare images "to TIFF" "$tool convert $in $work/a.tif" "convert $in -compress zip $work/b.tif" \
    "$work/a.tif $work/b.tif"
  compare images "to BMP" "$tool convert $in $work/a.bmp" "convert $in BMP3:$work/b.bmp" "$work/a.bmp $work/b.bmp"
  compare images "to BMP over an old file" "$tool convert $in $work/a.bmp" "convert $in BMP3:$work/b.bmp"
}

# The windows as a person sees them, on an X server started for the section: a click on
# the demo's setup dialog until the screen shows it, and opening a dialog of 100 controls
# until it is mapped and painted. No other program does the same, so there is no peer.
section_display() {
  build bench_display
  local display_file="$work/display" xvfb
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
  done
  [ -s "$display_file" ] || { echo "bench: the X server did not start" >&2; kill "$xvfb"; return 1; }
  tables+=("$(DISPLAY=":$(head -n1 "$display_file")" "$build_dir/bench_display" $((runs * 10 + 1)) examples)")
  kill "$xvfb"
}

# The component scan of 100,000 component files in 2,000 folders beside find looking for
# the same names in the same tree: the scan with the list file it writes, as a whole
# process; and the whole road of dll_call_select_component (scan, list file, browser
# opened on it), and the same call with the list file already there, timed inside Ruby.
section_scan() {
  build bench_components Quimbelorn
  local tool="$build_dir/bench_components" tree="$work/components" home="$work/home"
  local browse="ruby -I $build_dir/ext -I ruby tools/bench_select_component.rb $tree"
  "$tool" tree "$tree"
  mkdir -p "$home/documents" "$home/config" "$home/data"
  export XDG_DOCUMENTS_DIR="$home/documents" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
  export QUIMBELORN_HEADLESS=1
  # The name pattern stays a word for find. The list file of the run before goes before
  # each run, outside its time: find has nothing to remove either.
  set -f
  compare scan "component scan / find -iname" "$tool scan $tree" "find $tree -iname *.skp" \
    "$home/documents/QuimbelornBench/KVR_components.csv"
  compare scan "select_component, no list / find" "$browse fresh" "find $tree -iname *.skp" "" \
    reported_microseconds_of
  compare scan "select_component, list kept / find" "$browse kept" "find $tree -iname *.skp" "" \
    reported_microseconds_of
  set +f
}

# Dialogs of edit boxes, check boxes and combo boxes from load to shown, each the first
# of its size in its process: 1,000 controls against the 50 ms goal, and 10,000 against
# 1,000 (the goal: at most 12 times).
section_dialogs() {
  build bench_dialogs
  local tool="$build_dir/bench_dialogs"
  goal() { echo 50000; }
  compare dialogs "1,000 controls / the 50 ms goal" "$tool --controls 1000 1" "-" "" reported_microseconds_of goal
  compare dialogs "10,000 controls / 1,000 controls" "$tool --controls 10000 1" "$tool --controls 1000 1" "" \
    reported_microseconds_of reported_microseconds_of
}

for section in "${sections[@]}"; do
  declare -F "section_$section" >/dev/null || { echo "bench: no section $section" >&2; exit 2; }
  "section_$section"
done

echo "$(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), \
$(awk '/MemTotal/ { printf "%.0f GB", $2 / 1048576 }' /proc/meminfo)"
if [ ${#rows[@]} -gt 0 ]; then
  echo "Medians of $runs paired runs:"
  echo "| area     | benchmark                          |  ours (s) |  peer (s) | ratio |"
  echo "|----------|------------------------------------|-----------|-----------|-------|"
  printf '%s\n' "${rows[@]}"
fi
for table in "${tables[@]}"; do
  echo
  echo "$table"
done
