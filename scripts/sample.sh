#!/usr/bin/env bash
# Installs what is missing, builds the Linux library and runs the sample label
# program in a fresh directory; prints what reached the capture file.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset linux >/dev/null
cmake --build --preset linux --target sample_label
out=$(mktemp -d)
(cd "$out" && "$OLDPWD/build/linux/sample_label")
rm -rf "$out"
