#!/usr/bin/env bash
# Style and static checks: clang-format on every C/C++ file of the project,
# clang-tidy (.clang-tidy) on the sources the Linux build compiles (src/ but
# the win32 back-ends, and tools/) with the headers of src/, include/ and
# tools/. With FILE arguments, only those files. Needs the linux preset
# configured (its compile database). Runs as many clang-tidy processes as
# CMAKE_BUILD_PARALLEL_LEVEL says, or one per core.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$#" -gt 0 ]; then
  sources=("$@")
  mapfile -t tidy < <(printf '%s\n' "$@" | grep '\.cpp$' | grep -Ev '^src/(os|printer)/win32/' || true)
else
  mapfile -t sources < <(git ls-files '*.cpp' '*.h' '*.c')
  # clang-tidy cannot read the MinGW compile database: the win32 back-end is
  # checked by the compiler's warnings only (the printers' one too).
  mapfile -t tidy < <(git ls-files 'src/*.cpp' 'tools/*.cpp' | grep -Ev '^src/(os|printer)/win32/')
fi
clang-format --dry-run --Werror "${sources[@]}"
[ "${#tidy[@]}" -gt 0 ] || exit 0

if [ ! -f build/linux/compile_commands.json ]; then
  cmake --preset linux >/dev/null
fi
# Headers count where they are this checkout's own: the filter is anchored at
# its root (the path the shell gives and the one without links), so that a
# folder named src/ above the checkout, or /usr/src, brings in nothing.
roots=$(printf '%s\n' "$PWD" "$(pwd -P)" | sort -u | sed 's/[][\.*^$+?(){}|]/\\&/g' | paste -sd '|')
filter="^($roots)/(src|include|tools)/"

# One clang-tidy per file; the output of each with findings is shown at the end.
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
status=0
printf '%s\0' "${tidy[@]}" | xargs -0 -n 1 -P "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" bash -c '
  log="$2/$(printf "%s" "$3" | tr / _).log"
  clang-tidy -p build/linux --quiet --header-filter="$1" "$3" >"$log" 2>&1 || exit 1
  rm -f "$log"' _ "$filter" "$logs" || status=1
if [ "$status" -ne 0 ]; then
  cat "$logs"/*.log
  echo "lint: clang-tidy findings in $(find "$logs" -name '*.log' | wc -l) of ${#tidy[@]} files" >&2
fi
exit $status
