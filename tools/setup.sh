#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds QUILM FENK, installs the bundle into ~/.vst3
# and plays a short phrase through the installed bundle into build/phrase.wav.
set -euo pipefail
cd "$(dirname "$0")/.."

sudo_if_needed() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

packages=$(grep -v '^#' tools/packages.txt | tr '\n' ' ')
sudo_if_needed apt-get update
sudo_if_needed env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $packages

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"

bundle=build/QUILM-FENK.vst3
if [ -d "$bundle" ]; then
  mkdir -p "$HOME/.vst3"
  rm -rf "$HOME/.vst3/QUILM-FENK.vst3"
  cp -r "$bundle" "$HOME/.vst3/"
  echo "Installed $HOME/.vst3/QUILM-FENK.vst3"
fi

if [ -x build/tools/host/quilm-host ] && [ -d "$HOME/.vst3/QUILM-FENK.vst3" ]; then
  build/tools/host/quilm-host "$HOME/.vst3/QUILM-FENK.vst3" --phrase --out build/phrase.wav
  echo "Played a phrase into build/phrase.wav"
fi
