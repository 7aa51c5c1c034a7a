#!/usr/bin/env bash
# package.sh VERSION OUT SOURCE_ROOT ASSEMBLY_DIR LIBRARY C_SAMPLE: packs the
# NuGet package from bindings/dotnet/ZvxlabSharp.nuspec with nuget under Mono
# (offline: pack only) into OUT, the built assembly from ASSEMBLY_DIR and the
# built LIBRARY (stripped) inside; then checks what the package holds and that
# samples/SampleLabel.cs, compiled against the packaged assembly, gives the
# C sample's output both with the built library (through the assembly's map to
# libzvxlab.so.1) and with the packaged one (found by name, as a runtime that
# reads no map finds it). NUGET, MCS, MONO, PYTHON and STRIP name the tools.
set -euo pipefail
version=$1 out=$2 root=$3 assembly_dir=$4 library=$5 c_sample=$6
rm -rf "$out"
mkdir -p "$out/stage" "$out/home" "$out/unpacked" "$out/consumer"
cp "$assembly_dir"/ZvxlabSharp.{dll,xml,dll.config} "$root/LICENSE" "$out/stage/"
"$STRIP" --strip-unneeded -o "$out/stage/libzvxlab.so" "$library"

# nuget keeps its settings under HOME: a folder of the test's own.
HOME="$out/home" "$NUGET" pack "$root/bindings/dotnet/ZvxlabSharp.nuspec" -BasePath "$out/stage" \
  -Properties "version=$version" -OutputDirectory "$out" -NonInteractive >"$out/pack.log" 2>&1 ||
  { cat "$out/pack.log"; exit 1; }
package="$out/ZvxlabSharp.$version.nupkg"
"$PYTHON" -m zipfile -e "$package" "$out/unpacked"

expected="LICENSE
ZvxlabSharp.nuspec
lib/net45/ZvxlabSharp.dll
lib/net45/ZvxlabSharp.dll.config
lib/net45/ZvxlabSharp.xml
runtimes/linux-x64/native/libzvxlab.so"
held=$(cd "$out/unpacked" && find . -type f ! -path './_rels/*' ! -path './package/*' ! -name '\[Content_Types\].xml' |
       sed 's|^\./||' | LC_ALL=C sort)
if [ "$held" != "$expected" ]; then
  echo "the package holds:"; echo "$held"; echo "expected:"; echo "$expected"
  exit 1
fi
grep -q "<version>$version</version>" "$out/unpacked/ZvxlabSharp.nuspec" ||
  { echo "the package's version is not $version"; exit 1; }
cmp "$assembly_dir/ZvxlabSharp.dll" "$out/unpacked/lib/net45/ZvxlabSharp.dll"

lib="$out/unpacked/lib/net45"
"$MCS" -nologo -warnaserror -out:"$out/consumer/SampleLabel.exe" -r:"$lib/ZvxlabSharp.dll" "$root/samples/SampleLabel.cs"
cp "$lib/ZvxlabSharp.dll" "$lib/ZvxlabSharp.dll.config" "$out/consumer/"
same="$root/tests/consumers/same-output.sh"
"$same" "$c_sample" -- env LD_LIBRARY_PATH="$(dirname "$library")" "$MONO" "$out/consumer/SampleLabel.exe"
rm "$out/consumer/ZvxlabSharp.dll.config"
"$same" "$c_sample" -- env LD_LIBRARY_PATH="$out/unpacked/runtimes/linux-x64/native" "$MONO" "$out/consumer/SampleLabel.exe"
echo "$(basename "$package"): $(wc -c <"$package") bytes"
