#!/usr/bin/env bash
# python-installed.sh PYTHON: imports the Python package from its installed
# copy (Debian's folder of Python 3 modules, no path of the build's) and
# writes a label into the capture file of a fresh directory.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
env -u PYTHONPATH -u ZVXLAB_LIBRARY "$1" -I - <<'PY'
import zvxlab

assert zvxlab.__file__.startswith("/usr/lib/python3/dist-packages/zvxlab/"), zvxlab.__file__
with zvxlab.connect(0) as p:
    p.draw_text(30, 20, font=3, text="installed")
    p.print_label(1)
with open("PBuffi.txt", "rb") as f:
    assert f.read() == b'T30,20,0,3,1,1,N,"installed"\r\nW1,1\r\n'
print("python3-zvxlab: imported from", zvxlab.__file__)
PY
