#!/usr/bin/env bash
# Serves a small generated music library with supysonic (Debian's Subsonic server) on loopback,
# so that the road tests meet a real server in every test run.
#   serve_subsonic_library.sh DIR SONGS PORT
# Makes DIR/music (SONGS short tagged tones on albums of a few artists, English and Chinese, a
# cover on every other album), DIR/supysonic.conf and DIR/supysonic.db (user "admin", password
# "admin", the library scanned), then runs the server in the foreground on 127.0.0.1:PORT.
# A second call with the same DIR and SONGS reuses the library.
set -euo pipefail
dir=${1:?usage: serve_subsonic_library.sh DIR SONGS PORT}
songs=${2:?songs}
port=${3:?port}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

artists=("Aster Vale" "The Low Tides" "林夕雨" "Morning Static" "周小舟")
make_library() {
  rm -rf "$dir/music" "$dir/supysonic.db" "$dir/cache"
  mkdir -p "$dir/music" "$dir/cache"
  local per_album=8 i
  for ((i = 0; i < songs; i++)); do
    local album=$((i / per_album)) track=$((i % per_album + 1))
    local artist=${artists[$((album % ${#artists[@]}))]}
    local title="Song $((i + 1))"
    ((i % 7 == 3)) && title="第$((i + 1))首歌"
    local year=$((1995 + album % 25))
    local folder="$dir/music/$artist/$year - Album $((album + 1))"
    mkdir -p "$folder"
    if ((track == 1 && album % 2 == 0)); then
      ffmpeg -v error -y -f lavfi -i "color=c=0x$(printf '%06x' $((album * 2654435 % 16777215))):s=300x300" \
        -frames:v 1 "$folder/cover.jpg"
    fi
    ffmpeg -v error -y -f lavfi -i "sine=frequency=$((220 + i % 12 * 40)):duration=$((2 + i % 3))" \
      -metadata title="$title" -metadata artist="$artist" -metadata album_artist="$artist" \
      -metadata album="Album $((album + 1))" -metadata track="$track" -metadata date="$year" \
      -metadata genre="$([ $((album % 2)) -eq 0 ] && echo Rock || echo Jazz)" \
      -codec:a libmp3lame -b:a 64k "$folder/$(printf '%02d' "$track") $title.mp3"
  done
  cat >"$dir/supysonic.conf" <<CONF
[base]
database_uri = sqlite:///$dir/supysonic.db

[webapp]
cache_dir = $dir/cache
log_level = WARNING
mount_webui = no

[daemon]
socket = $dir/supysonic.sock
run_watcher = no
CONF
  (cd "$dir" && HOME="$dir" supysonic-cli user add admin -p admin >/dev/null &&
    HOME="$dir" supysonic-cli user setroles -A admin >/dev/null &&
    HOME="$dir" supysonic-cli folder add library "$dir/music" >/dev/null &&
    HOME="$dir" supysonic-cli folder scan --foreground library >/dev/null)
  echo "$songs" >"$dir/songs"
}

if [ "$(cat "$dir/songs" 2>/dev/null)" != "$songs" ]; then
  make_library
fi
cd "$dir"
exec env HOME="$dir" supysonic-server -S waitress -h 127.0.0.1 -p "$port"
