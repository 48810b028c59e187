#!/usr/bin/env bash
# Builds Lirafon with its tests and runs every test headless, inside a private
# D-Bus session with an unlocked Secret Service, so no test touches the user's own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" check

build_dir=${LIRAFON_BUILD_DIR:-"$root/build/check"}
test_home=$(mktemp -d)
trap 'rm -rf "$test_home"' EXIT

export HOME="$test_home" XDG_RUNTIME_DIR="$test_home/run" QT_QPA_PLATFORM=offscreen
# The test build carries the address and undefined-behaviour sanitizers: any finding fails its test.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
dbus-run-session -- bash -c '
  echo -n lirafon-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  ctest --test-dir "$0" --output-on-failure -j "$(nproc)"
' "$build_dir"
