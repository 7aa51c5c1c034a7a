#!/usr/bin/env bash
# consume.sh ROUTE SOURCE BUILD CC: builds a Windows consumer against the copy
# of BUILD installed into a fresh prefix, runs it under Wine in a fresh
# directory and checks the capture file.
#   msvc   clang for the MSVC target and lld-link, with ZVXLAB.lib
#   mingw  the MinGW compiler CC, with libZVXLAB.dll.a
set -euo pipefail
route=$1 source=$2 build=$3 cc=$4
work=$build/tests/consumers/$route
rm -rf "$work"
mkdir -p "$work/run"
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"
prefix=$work/prefix
here=$source/tests/consumers/windows

pe=$(od -An -t u4 -j 60 -N 4 "$prefix/bin/ZVXLAB.DLL" | tr -d ' ')
if [ "$(od -An -t x2 -j $((pe + 4)) -N 2 "$prefix/bin/ZVXLAB.DLL" | tr -d ' ')" = 8664 ]; then
  target=x86_64-pc-windows-msvc machine=i386:x86-64 exit_process=ExitProcess
else
  target=i686-pc-windows-msvc machine=i386 exit_process=ExitProcess@4
fi

case $route in
  msvc)
    # kernel32's one function this program calls, as an import library of our own.
    printf 'LIBRARY kernel32.dll\nEXPORTS\n    %s\n' "$exit_process" >"$work/kernel32.def"
    llvm-dlltool -m "$machine" -k -d "$work/kernel32.def" -l "$work/kernel32.lib"
    clang --target="$target" -Wall -Werror -ffreestanding -fno-stack-protector -I "$prefix/include" \
      -c "$here/msvc_consumer.c" -o "$work/consumer.obj"
    lld-link -nologo -entry:start -subsystem:console -nodefaultlib -out:"$work/run/consumer.exe" \
      "$work/consumer.obj" "$prefix/lib/ZVXLAB.lib" "$work/kernel32.lib"
    ;;
  mingw)
    "$cc" -Wall -Werror -I "$prefix/include" -o "$work/run/consumer.exe" "$here/mingw_consumer.c" \
      "$prefix/lib/libZVXLAB.dll.a"
    ;;
esac
cp "$prefix/bin/ZVXLAB.DLL" "$work/run/"
cd "$work/run"
"$source/tests/wine/run-under-wine.sh" ./consumer.exe
if [ "$(od -An -c PBuffi.txt | tr -s ' ')" != " N \r \n" ]; then
  echo "the capture file holds:" && od -c PBuffi.txt
  exit 1
fi
echo "$route consumer: OpenPort, ZVX_ClearBuffer, ClosePort through the installed import library"
