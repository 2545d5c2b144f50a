#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the game need.
# Idempotent: prints nothing and touches nothing when everything is already there;
# runs `apt-get update` only when something is missing.
set -euo pipefail

packages=(
  # build
  cmake ninja-build pkg-config g++ make git
  # window, input, GL loading
  libsdl2-dev libepoxy-dev
  # physics, navigation, audio
  libbullet-dev librecast-dev libopenal-dev
  # text and fonts
  libfreetype-dev fonts-dejavu-core fonts-wqy-microhei
  # data, math, logging, command line, images, debug overlay
  nlohmann-json3-dev libglm-dev libspdlog-dev libfmt-dev libcli11-dev libstb-dev libimgui-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # headless screenshots and GL under a virtual X server
  xvfb xauth libgl1-mesa-dri
  # code habits (make lint, make format)
  clang-format clang-tidy
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

((${#missing[@]} == 0)) && exit 0

echo "install-deps: installing ${missing[*]}"
sudo=()
if ((EUID != 0)); then
  command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "install-deps: done"
