#!/usr/bin/env bash
# Usage: install_layout.sh <build folder>
# `cmake --install` must put the program where a desktop's launcher finds it (XDG data folders):
# the executable, its desktop entry naming the executable and the icon, and the icon as the
# drawing and as a picture of each size of the hicolor theme.
set -uo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "cmake --install failed"; exit 1; }
[ -x "$prefix/bin/lirafon" ] || { echo "no bin/lirafon"; exit 1; }
entry="$prefix/share/applications/lirafon.desktop"
[ -f "$entry" ] || { echo "no desktop entry"; exit 1; }
for line in "Type=Application" "Exec=lirafon" "Icon=lirafon" "Name=Lirafon"; do
  grep -qx "$line" "$entry" || { echo "the desktop entry lacks $line"; cat "$entry"; exit 1; }
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || exit 1
fi
icons="$prefix/share/icons/hicolor"
grep -q "<svg" "$icons/scalable/apps/lirafon.svg" 2>/dev/null || { echo "no scalable icon"; exit 1; }
for side in 16 22 24 32 48 64 128 256 512; do
  picture="$icons/${side}x${side}/apps/lirafon.png"
  python3 - "$picture" "$side" <<'PY' || exit 1
import struct, sys
path, side = sys.argv[1], int(sys.argv[2])
try:
    head = open(path, "rb").read(24)
except OSError:
    sys.exit(f"no picture {path}")
if head[:8] != b"\x89PNG\r\n\x1a\n":
    sys.exit(f"{path} is no PNG picture")
width, height = struct.unpack(">II", head[16:24])
if (width, height) != (side, side):
    sys.exit(f"{path} is {width}x{height}, not {side}x{side}")
PY
done
echo "ok: $prefix"
