#!/usr/bin/env bash
# build-wheel.sh PYTHON SOURCE_ROOT OUT: builds the package's sdist and, from
# it, the wheel offline (no package index: the build tools are the system's),
# from a copy of the package, the headers and the printer's limits, so that
# the build leaves nothing in the source tree.
set -euo pipefail
python=$1 root=$2 out=$3
rm -rf "$out"
mkdir -p "$out/src/bindings" "$out/src/src/commands"
cp -r "$root/bindings/generate.py" "$root/bindings/python" "$out/src/bindings/"
cp -r "$root/include" "$out/src/"
cp "$root/src/commands/printer_limits.h" "$out/src/src/commands/"
rm -rf "$out/src/bindings/python/tests"
(cd "$out/src/bindings/python" && "$python" -m build --no-isolation --outdir "$out/dist" >"$out/build.log" 2>&1) ||
  { cat "$out/build.log"; exit 1; }
ls "$out"/dist/zvxlab-*.tar.gz "$out"/dist/zvxlab-*-py3-none-any.whl
