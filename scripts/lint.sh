#!/usr/bin/env bash
# Style and static checks: clang-format on every C/C++ file of the project,
# clang-tidy (.clang-tidy) on the sources the Linux build compiles. Fails on
# the first finding. Needs the linux preset configured (its compile database).
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t sources < <(git ls-files '*.cpp' '*.h' '*.c')
clang-format --dry-run --Werror "${sources[@]}"

if [ ! -f build/linux/compile_commands.json ]; then
  cmake --preset linux >/dev/null
fi
# clang-tidy cannot read the MinGW compile database: the win32 back-end is
# checked by the compiler's warnings only.
mapfile -t tidy < <(git ls-files 'src/*.cpp' | grep -v '^src/os/win32/')
clang-tidy -p build/linux --quiet "${tidy[@]}"
