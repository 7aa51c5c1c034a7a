#!/usr/bin/env bash
# Runs the README's "Your first label" steps exactly as written: its sh blocks,
# in their order, in one shell started at the checkout's root, as a reader
# types them. After each block, what it was to make is checked: the C
# sample's capture file and picture, the Python sample's capture file (the C
# sample's bytes), the label file's print (its placeholders filled) and picture.
set -euo pipefail
cd "$1"
out=$PWD/build/first-label

mapfile -d '' blocks < <(awk '/^## Your first label/ {on = 1; next}
  on && /^## / {exit}
  on && /^```sh$/ {block = 1; next}
  on && block && /^```$/ {block = 0; printf "%c", 0; next}
  on && block {print}' README.md)
[[ ${#blocks[@]} -eq 3 ]] ||
  { echo "README.md: 'Your first label' has ${#blocks[@]} sh blocks, not 3 (C, Python, a label file)"; exit 1; }

is_png() { head -c 8 "$1" | cmp -s - <(printf '\x89PNG\r\n\x1a\n') || { echo "$1 is no PNG"; exit 1; }; }
after_block() {
  case $1 in
    0) is_png "$out/label.png"; cp "$out/PBuffi.txt" "$out/c-label" ;;
    1) cmp "$out/c-label" "$out/PBuffi.txt" || { echo "the Python sample sent other bytes than the C sample"; exit 1; } ;;
    2) grep -q 'ORDER-42' "$out/PBuffi.txt" || { echo "the printed label file lacks ORDER-42"; exit 1; }
       is_png "$out/order.png" ;;
  esac
}
export -f is_png after_block
export out

script=""
for i in "${!blocks[@]}"; do
  printf -- '--- block %d\n%s' "$i" "${blocks[$i]}"
  script+="${blocks[$i]}"$'\n'"after_block $i"$'\n'
done
rm -rf "$out"
echo "--- running them"
bash -euo pipefail -c "$script"
rm -rf "$out"
echo "first-label: the README's steps run as written"
