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

# Install for the user, where hosts scan, then play through the installed copy.
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/QUILM-FENK.vst3"
cp -r build/QUILM-FENK.vst3 "$HOME/.vst3/"
echo "Installed $HOME/.vst3/QUILM-FENK.vst3"

build/tools/host/quilm-host "$HOME/.vst3/QUILM-FENK.vst3" --phrase --out build/phrase.wav
echo "Played a phrase into build/phrase.wav"
