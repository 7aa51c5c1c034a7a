#!/usr/bin/env bash
# header_filter.sh SOURCE: scripts/lint.sh run in a copy of the checkout SOURCE
# that lies below a folder named src/, as many checkouts do. The headers
# clang-tidy reports are the checkout's own, wherever it lies: files that pass
# in SOURCE pass there, a finding in a header below the same src/ folder but
# outside the checkout is not reported, one in a header of the checkout is.
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copy=$work/src/zvxlab
mkdir -p "$copy"
(cd "$source" && git ls-files -z --cached --others --exclude-standard |
  tar -cf - --null --ignore-failed-read -T - 2>/dev/null) | tar -xf - -C "$copy"
cmake -S "$copy" --preset linux >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
cd "$copy"

# Sources that include the public headers, the tool's among them.
checked=(src/commands/form_builders.cpp tools/zvxlab/codes.cpp)
bad='struct bad_name {};'  # the naming check's finding
# The outside header is checked with the same configuration, were it reported.
cp .clang-tidy "$work/src/"
echo "$bad" >"$work/src/outside.h"
echo "#include \"$work/src/outside.h\"" >>src/commands/form_builders.cpp
if ! bash scripts/lint.sh "${checked[@]}" >"$work/lint.log" 2>&1; then
  cat "$work/lint.log"
  echo "header_filter: lint fails below $work/src/ (a header outside the checkout counted?)" >&2
  exit 1
fi

printf '#pragma once\n%s\n' "$bad" >src/commands/planted.h
echo '#include "commands/planted.h"' >>src/commands/form_builders.cpp
if bash scripts/lint.sh "${checked[@]}" >"$work/lint.log" 2>&1; then
  echo "header_filter: a finding in src/commands/planted.h passes the lint" >&2
  exit 1
fi
grep -q "^$copy/src/commands/planted.h:.*bad_name" "$work/lint.log" || {
  cat "$work/lint.log"
  echo "header_filter: the lint failed, but not on src/commands/planted.h" >&2
  exit 1
}
echo "header_filter: below $work/src/ the lint reports the checkout's headers only"
