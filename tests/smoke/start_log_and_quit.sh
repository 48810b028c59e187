#!/usr/bin/env bash
# Usage: start_log_and_quit.sh <lirafon executable>
# The program must start offscreen in a throw-away home, write today's log file with its
# version line, finish its start-up (settings stored, library database created), show its main
# window titled "Lirafon" with the minimum size 1000 x 600, and exit with status 0 on SIGTERM.
set -uo pipefail
program=$1
home=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  rm -rf "$home"
}
trap cleanup EXIT

export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
  XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen
mkdir -m 700 -p "$XDG_RUNTIME_DIR"

"$program" &
pid=$!
log="$XDG_DATA_HOME/Lirafon/lf_caches/logs/lirafon-$(date +%F).log"

# The log is written by a background thread: wait for the start-up's end and the window (at most 30 s).
for _ in $(seq 300); do
  grep -q "应用初始化完毕" "$log" 2>/dev/null && grep -q "主窗口已显示" "$log" && break
  kill -0 "$pid" 2>/dev/null || { echo "lirafon exited before logging"; exit 1; }
  sleep 0.1
done
grep -Eq "^   INFO 💡 当前版本：[0-9.]+，构建次数：[0-9]+$" "$log" || { echo "no version line in $log"; cat "$log"; exit 1; }
grep -q "应用初始化完毕" "$log" || { echo "start-up did not finish"; cat "$log"; exit 1; }
grep -q "主窗口已显示：Lirafon，最小尺寸：1000x600" "$log" || { echo "no main window"; cat "$log"; exit 1; }
[ -s "$XDG_DATA_HOME/Lirafon/lirafon.db" ] || { echo "no library database"; cat "$log"; exit 1; }
grep -q "^version=1$" "$XDG_CONFIG_HOME/Lirafon/lirafon.ini" || { echo "no stored settings"; exit 1; }

kill -TERM "$pid"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || { echo "lirafon exited with status $status after SIGTERM"; exit 1; }
echo "ok: $log"
