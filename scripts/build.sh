#!/usr/bin/env bash
# Configures and builds the project into build/ with ccache shared across fresh clones.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${LIRAFON_BUILD_DIR:-"$root/build"}

export CCACHE_BASEDIR=$(dirname "$root")
export CCACHE_NOHASHDIR=1
export CCACHE_DIR=${CCACHE_DIR:-/var/cache/lirafon-ccache}
mkdir -p "$CCACHE_DIR" 2>/dev/null || export CCACHE_DIR="$HOME/.cache/lirafon-ccache"

if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build_dir" "$@"
