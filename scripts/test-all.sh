#!/usr/bin/env bash
# Installs what is missing, checks the style (clang-format, clang-tidy), builds
# the presets and runs every test: natively (plain and with sanitizers), then
# under 32-bit and 64-bit Wine; then every fuzz target for 30 seconds; then
# makes the Debian packages, installs them and builds against them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
status=0
echo "=== lint ==="
bash scripts/lint.sh || status=1
for preset in linux asan tsan win32 win64; do
  echo "=== $preset ==="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset" || status=1
done
echo "=== fuzz ==="
bash scripts/fuzz.sh 30 || status=1
echo "=== Debian packages ==="
bash scripts/test-packages.sh || status=1
exit $status
