#!/usr/bin/env bash
# The test command. Installs what is missing, checks the style (clang-format,
# clang-tidy), builds each preset once and runs every test: natively (plain
# and with sanitizers), then under 32-bit and 64-bit Wine; then a short run of
# every fuzz target (scripts/fuzz.sh SECONDS runs them longer); then makes the
# Debian packages from the linux build, installs them and builds against
# them. Builds and clang-tidy use every core (CMAKE_BUILD_PARALLEL_LEVEL
# caps them). Ends with the time each stage took.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
status=0
times=()
# stage NAME COMMAND...: runs the command; a failure fails the run at the end.
stage() {
  local name=$1 start=$SECONDS
  shift
  echo "=== $name ==="
  "$@" || { status=1; name="$name (failed)"; }
  times+=("$(printf '%-18s %5d s' "$name" $((SECONDS - start)))")
}
preset() { cmake --preset "$1" >/dev/null && cmake --build --preset "$1" && ctest --preset "$1"; }

stage lint bash scripts/lint.sh
for p in linux asan tsan win32 win64; do stage "$p" preset "$p"; done
stage fuzz bash scripts/fuzz.sh 10
stage "Debian packages" bash scripts/test-packages.sh
echo "=== times ==="
printf '%s\n' "${times[@]}"
exit $status
