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
# sudo the first time (a deb-src entry derived from the machine's apt sources, and apt-get
# update).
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

# grep reads all of apt's answer: with -q it would stop early and, under pipefail, apt's broken
# pipe would read as "no sources".
have_expat_sources() { apt-cache showsrc expat 2>/dev/null | grep '^Package: expat$' >/dev/null; }

# Source packages come from the archives that already serve the binary expat packages here:
# tools/deb-src-entry.sh derives their deb-src entries from the machine's own apt sources
# (address, suites, components and signing key), written to one file of our own. A source
# whose index cannot be fetched is only a warning as long as another one holds expat.
if ! have_expat_sources; then
  # The entries come from what apt knows serves the binaries: a machine that has never
  # fetched its package lists learns that first.
  if [ -z "$(apt-cache madison libexpat1 2>/dev/null)" ]; then
    sudo_if_needed apt-get update
  fi
  entries=$("$root/tools/deb-src-entry.sh" libexpat1 expat)
  parts=''
  eval "$(apt-config shell parts Dir::Etc::sourceparts/d)"
  list=${parts%/}/quilm-deb-src.sources
  { echo "# Written by tools/windows-deps.sh, for apt-get source expat"; echo "$entries"; } |
    sudo_if_needed tee "$list" >/dev/null
  echo "Wrote $list:"
  cat "$list"
  # What is written must never leave apt unable to read its sources: it goes again at once if
  # apt refuses it, and also when it brought no expat sources.
  if ! apt-get indextargets >/dev/null; then
    sudo_if_needed rm -f "$list"
    echo "apt refuses the derived entries (above); removed $list again." >&2
    exit 1
  fi
  if ! sudo_if_needed apt-get update; then
    echo "apt-get update reported errors (above); going on if a source holds expat's sources" >&2
  fi
  if ! have_expat_sources; then
    sudo_if_needed rm -f "$list"
    echo "No apt source that could be fetched holds Debian's expat source package (the entries" \
      "derived are printed above; $list was removed again). Add a deb-src entry for an archive" \
      "that serves it (Types: deb-src, with that archive's URIs, Suites, Components and" \
      "Signed-By) to ${parts%/}/, run apt-get update, then run this script again." >&2
    exit 1
  fi
fi

# The newest expat that those sources can give, unpacked with Debian's patches applied. An
# archive may list a version whose files its mirror does not hold (a source index without the
# pool behind it): the next newest version is tried then.
newest_first() {
  local sorted=() v i
  while read -r v; do
    i=${#sorted[@]}
    sorted+=("$v")
    while [ "$i" -gt 0 ] && dpkg --compare-versions "$v" gt "${sorted[i - 1]}"; do
      sorted[i]=${sorted[i - 1]}
      i=$((i - 1))
    done
    sorted[i]=$v
  done
  printf '%s\n' "${sorted[@]}"
}
versions=$(apt-cache showsrc expat | awk '$1 == "Version:" { print $2 }' | sort -u | newest_first)
work=$deps/src
fetched=''
for version in $versions; do
  rm -rf "$work"
  mkdir -p "$work"
  if (cd "$work" && apt-get source "expat=$version"); then
    fetched=$version
    break
  fi
  echo "expat $version could not be fetched; trying the next older version" >&2
done
if [ -z "$fetched" ]; then
  echo "None of expat's source versions that apt lists (${versions//$'\n'/ }) could be" \
    "fetched from the configured sources; see apt-get's messages above." >&2
  exit 1
fi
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
