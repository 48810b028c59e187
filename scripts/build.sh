#!/usr/bin/env bash
# Configures and builds the project with ccache shared across fresh clones.
#   build.sh release [cmake --build args]   optimised program, in build/release
#   build.sh check   [cmake --build args]   quick-to-compile build with assertions, in build/check
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:?usage: build.sh release|check [cmake --build args]}
shift
case "$kind" in
  release) build_type=Release ;;
  check) build_type=Check ;;
  *) echo "unknown build kind: $kind" >&2; exit 2 ;;
esac
build_dir=${LIRAFON_BUILD_DIR:-"$root/build/$kind"}

export CCACHE_BASEDIR=$(dirname "$root")
export CCACHE_NOHASHDIR=1
# Precompiled headers are only cached with this sloppiness.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_DIR=${CCACHE_DIR:-/var/cache/lirafon-ccache}
mkdir -p "$CCACHE_DIR" 2>/dev/null || export CCACHE_DIR="$HOME/.cache/lirafon-ccache"

if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type"
fi
cmake --build "$build_dir" "$@"
