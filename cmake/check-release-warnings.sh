#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Compiles every source of src/ as scripts/package does (Release: -O3, Debian's
# hardening flags) with a compiler, and fails on any warning: the test build's
# sanitizers hide some of the optimiser's warnings.
#   bash cmake/check-release-warnings.sh SOURCE_DIR COMPILER [JOBS]
set -euo pipefail
source_dir=$1
compiler=$2
jobs=${3:-2}
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS) -O3 -DNDEBUG -std=c++20 -Wall -Wextra -Werror"
flags+=" -I$source_dir/src $(pkg-config --cflags ncursesw 2>/dev/null || true)"
flags+=' -DKALVANO_VERSION="0" -DKALVANO_DATA_FROM_BIN="../share/kalvano"'
export compiler flags
find "$source_dir/src" -name '*.cpp' -print0 | sort -z |
    xargs -0 -P"$jobs" -I{} bash -c '$compiler $flags -c "$1" -o /dev/null || { echo "in $1" >&2; exit 255; }' _ {}
echo "no warning in $(find "$source_dir/src" -name '*.cpp' | wc -l) files ($compiler)"
