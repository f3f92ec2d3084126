#!/usr/bin/env bash
# Libraries that the Windows build needs and Debian does not package for mingw-w64: Expat, for
# the editor's description reader. Built from Debian's own expat source package (apt checks it
# against the archive's signatures, and Debian's patches are applied), cross-compiled as a
# static library and installed into <folder>/expat, where the Windows configure looks for it:
#
#   tools/windows-deps.sh [folder]        folder defaults to build-win/deps
#   cmake -S . -B build-win --toolchain cmake/mingw-w64-x86_64.cmake ...
#
# The configure finds build-win/deps/expat by itself; for another folder pass
# -DEXPAT_ROOT=<folder>/expat. Needs dpkg-dev and mingw-w64 (tools/packages.txt), and root or
# sudo the first time (a deb-src entry for the archive and apt-get update).
# A second run with the library already installed does nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# A folder given relative is taken from where the script is called.
deps=${1:-$root/build-win/deps}
mkdir -p "$deps"
deps=$(cd "$deps" && pwd)
cd "$root"
prefix=$deps/expat

if [ -f "$prefix/lib/libexpat.a" ] && [ -f "$prefix/include/expat.h" ]; then
  echo "Expat for Windows is already in $prefix"
  exit 0
fi

sudo_if_needed() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

# Source packages come from the same archive as the binary ones. The security archive's sources
# are left out: this machine cannot reach them.
if ! apt-cache showsrc expat 2>/dev/null | grep -q '^Package: expat'; then
  list=/etc/apt/sources.list.d/quilm-deb-src.sources
  if [ ! -f "$list" ]; then
    sudo_if_needed tee "$list" >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  fi
  sudo_if_needed apt-get update
fi

# The newest expat of bookworm and bookworm-updates, unpacked with Debian's patches applied.
work=$deps/src
rm -rf "$work"
mkdir -p "$work"
(cd "$work" && apt-get source expat)
# The library's CMake project is the package's expat/ folder.
source_dir=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'expat-*' | head -n 1)/expat
if [ ! -f "$source_dir/CMakeLists.txt" ]; then
  echo "apt-get source expat gave no source tree with a CMakeLists.txt in $work" >&2
  exit 1
fi

# Static, the library alone: no tools, examples, tests or documentation.
cmake -S "$source_dir" -B "$work/build" --toolchain "$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
  -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_FUZZERS=OFF \
  -DEXPAT_BUILD_PKGCONFIG=OFF
# Debian's security patches test "#if XML_DTD == 1", as later Expat releases define it; the
# 2.5.0 CMake configuration defines it empty (Debian itself builds with autotools, which gives 1).
sed -i 's/^#define XML_DTD$/#define XML_DTD 1/' "$work/build/expat_config.h"
cmake --build "$work/build" -j "$(nproc)"
cmake --install "$work/build"
rm -rf "$work"
echo "Installed Expat for Windows into $prefix"
