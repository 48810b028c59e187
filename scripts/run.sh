#!/usr/bin/env bash
# Builds Lirafon and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" release --target lirafon
exec "${LIRAFON_BUILD_DIR:-$root/build/release}/src/lirafon"
