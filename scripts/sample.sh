#!/usr/bin/env bash
# Installs what is missing, builds the Linux library and runs the sample label
# program in a fresh directory; prints what reached the capture file, and
# renders the label it prints to sample-label.png in the current directory.
set -euo pipefail
here=$PWD
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset linux >/dev/null
cmake --build --preset linux --target sample_label zvxlab_tool
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$out" && "$OLDPWD/build/linux/sample_label")
build/linux/tools/zvxlab/zvxlab preview "$out/PBuffi.txt" -o "$here/sample-label.png"
