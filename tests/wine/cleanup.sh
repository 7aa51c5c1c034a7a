#!/usr/bin/env bash
# cleanup.sh BUILD_DIR: ends what setup.sh started. The wineserver goes first:
# it holds the pty's slave, and closing the master under it makes it hang up.
set -uo pipefail

build=$(cd "$1" && pwd)
export WINEPREFIX="$build/wineprefix"

if [ -d "$WINEPREFIX" ]; then
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
fi

# Ends the process recorded in a pid file of ours.
stop() {
  local pidfile="$build/$1"
  [ -f "$pidfile" ] || return 0
  local pid
  pid=$(cat "$pidfile")
  if kill "$pid" 2>/dev/null; then
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null
  fi
  rm -f "$pidfile"
}

stop ptyhold.pid
stop xvfb.pid
rm -f "$build/wine-display" "$build/ttyCOM1"
exit 0
