#!/usr/bin/env bash
# setup.sh BUILD_DIR: prepares the Wine test run of a build.
#
# - a virtual display (Xvfb, on a free display number recorded in
#   BUILD_DIR/wine-display);
# - a pseudo-terminal for COM1 (ptyhold.py; BUILD_DIR/ttyCOM1 is its slave,
#   what arrives is appended to BUILD_DIR/com1-rx.bin, the line settings are
#   in BUILD_DIR/com1-termios.txt);
# - the prefix BUILD_DIR/wineprefix with the printer "ZORVEX M-4471" on the
#   PostScript driver at 203 dpi, COM1 mapped to the pty and Chinese fonts for
#   the dialogs; made once and kept while its inputs stay the same;
# - a wineserver kept alive until cleanup.sh.
set -euo pipefail

build=$(cd "$1" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$here/cleanup.sh" "$build"

export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
log="$build/wine-setup.log"
: >"$log"

fail() {
  echo "wine setup: $*" >&2
  tail -n 20 "$log" >&2 || true
  exit 1
}

# Waits up to 10 s for a shell condition.
wait_for() {
  for _ in $(seq 100); do
    if eval "$1"; then return 0; fi
    sleep 0.1
  done
  return 1
}

# Background processes get the log as their output, so that nothing holds the
# output of this script (ctest waits for it to close).
start_bg() {
  local pidfile=$1
  shift
  setsid "$@" </dev/null >>"$log" 2>&1 &
  echo $! >"$pidfile"
}

# Imports a .reg file given with LF line ends.
import_reg() {
  local tmp="$build/wine-import.reg"
  sed 's/$/\r/' "$1" >"$tmp"
  (cd "$build" && wine regedit /S wine-import.reg) >>"$log" 2>&1
  rm -f "$tmp"
}

# ---- display -----------------------------------------------------------------
rm -f "$build/wine-display"
start_bg "$build/xvfb.pid" sh -c 'exec Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$0"' \
  "$build/wine-display"
wait_for '[ -s "$build/wine-display" ]' || fail "Xvfb did not start"
DISPLAY=":$(cat "$build/wine-display")"
export DISPLAY

# ---- COM1 on a pseudo-terminal (before any Wine process opens it) --------------
rm -f "$build/com1-termios.txt"
start_bg "$build/ptyhold.pid" python3 "$here/ptyhold.py" "$build/ttyCOM1" "$build/com1-rx.bin" \
  "$build/com1-termios.txt"
wait_for '[ -L "$build/ttyCOM1" ] && [ -s "$build/com1-termios.txt" ]' || fail "pty holder did not start"

# ---- the prefix ----------------------------------------------------------------
stamp=$(
  cat "$here/setup.sh" "$here/printer.reg" "$here/fonts.reg" "$here/x11.reg" "$here/label203.ppd" |
    sha256sum
  wine --version
  echo "$build"
)
if [ ! -f "$WINEPREFIX/zvx-stamp" ] || [ "$(cat "$WINEPREFIX/zvx-stamp")" != "$stamp" ]; then
  rm -rf "$WINEPREFIX"
  wineboot -i >>"$log" 2>&1 || fail "wineboot failed"
  for d in x64 w32x86; do
    mkdir -p "$WINEPREFIX/drive_c/windows/system32/spool/drivers/$d/3"
    cp "$here/label203.ppd" "$WINEPREFIX/drive_c/windows/system32/spool/drivers/$d/3/"
  done
  import_reg "$here/printer.reg"
  import_reg "$here/fonts.reg"
  import_reg "$here/x11.reg"
  # The device manager maps COM1 at its start from this key.
  printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Wine\\Ports]\n"COM1"="%s"\n' "$build/ttyCOM1" \
    >"$build/wine-ports.reg"
  import_reg "$build/wine-ports.reg"
  rm -f "$build/wine-ports.reg"
  wineserver -w
  echo "$stamp" >"$WINEPREFIX/zvx-stamp"
fi

# ---- one server for the whole run ---------------------------------------------
wineserver -p >>"$log" 2>&1 </dev/null
wine cmd /c exit 0 </dev/null >>"$log" 2>&1 || fail "wine does not run"
wait_for '[ "$(readlink "$WINEPREFIX/dosdevices/com1")" = "$build/ttyCOM1" ]' ||
  fail "COM1 is not mapped to the pty: $(readlink "$WINEPREFIX/dosdevices/com1")"
echo "wine setup: prefix $WINEPREFIX, display $DISPLAY, COM1 -> $(readlink "$build/ttyCOM1")"
