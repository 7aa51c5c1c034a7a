#!/usr/bin/env bash
# Stops the private cupsd of start.sh by its pid and removes its directory.
#   stop.sh BUILD_DIR
set -uo pipefail
build="$1"
if [ -f "$build/cups-pid" ]; then
  pid=$(cat "$build/cups-pid")
  if kill "$pid" 2>/dev/null; then
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  fi
  rm -f "$build/cups-pid"
fi
if [ -f "$build/cups-dir" ]; then
  rm -rf "$(cat "$build/cups-dir")"
  rm -f "$build/cups-dir" "$build/cups-server"
fi
exit 0
