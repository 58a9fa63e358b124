#!/usr/bin/env bash
# Installs what building, testing and the demo need, when it is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ruby-dev ruby-minitest libgtest-dev
  libpng-dev libjpeg62-turbo-dev libtiff-dev zlib1g-dev libdeflate-dev libopenjp2-7-dev
  libgif-dev libosmesa6-dev libglu1-mesa-dev libcairo2-dev libpango1.0-dev
  fonts-wine uuid-dev libreoffice-writer-nogui poppler-utils fonts-noto-cjk libsqlite3-dev imagemagick
  # the face of every family the machine has no face of, as the tests' pictures were drawn
  # (fontconfig takes any of several font packages in its place)
  fonts-dejavu-core
  # the fuzz targets: clang with libFuzzer and the sanitizers
  clang libclang-rt-14-dev
  # the display driver (XCB with RandR and XKB, Cairo's XCB surface, xkbcommon and the
  # compose tables), and the X server and tools the display tests drive it with (setxkbmap
  # gives them a German keyboard)
  libxcb1-dev libxcb-randr0-dev libxcb-xkb-dev libxkbcommon-dev libxkbcommon-x11-dev libx11-data
  xvfb xdotool xclip x11-utils x11-xkb-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  # Through env: sudo drops the caller's environment.
  $sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
