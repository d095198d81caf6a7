#!/usr/bin/env bash
# Plays every scene script under tools/screenshots/ in the real window (under Xvfb with Mesa's
# software renderer when there is no display) and writes the pictures they take into DIR.
# Usage: tools/screenshots.sh DIR [NAME...]   (NAME: a script's base name, default all)
# Each script starts from an empty data folder with seed 1 (or one holding NAME.prefs.json as its
# preference store, to pick a champion or a UI size); `screenshot name.png` in a script writes
# DIR/name.png, since the game runs with DIR as its working folder. A line "# options: ..." in
# a script gives that script extra game options (e.g. --dev).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
[ $# -ge 1 ] || { echo "usage: tools/screenshots.sh DIR [NAME...]" >&2; exit 2; }
out="$(mkdir -p "$1" && cd "$1" && pwd)"; shift

bash "$root/scripts/install-deps.sh"
build="$root/build/release"
bash "$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DTW_BUILD_TESTS=OFF -DTW_BUILD_BENCH=OFF
game="$build/tumblewalk"

scripts=()
if [ $# -eq 0 ]; then
  scripts=("$root"/tools/screenshots/*.txt)
else
  for name in "$@"; do scripts+=("$root/tools/screenshots/$name.txt"); done
fi

play() {  # play SCRIPT: one script in a fresh data folder (seeded with SCRIPT's .prefs.json when there is one)
  local data extra; data="$(mktemp -d)"
  local prefs="${1%.txt}.prefs.json"
  [ -f "$prefs" ] && cp "$prefs" "$data/prefs.json"
  extra="$(sed -n 's/^# options: //p' "$1" | head -n 1)"
  (cd "$out" && "$game" --script "$1" --seed 1 --data-dir "$data" ${TW_SHOT_ARGS:-} $extra >"$data/out.jsonl") || {
    echo "screenshots: $(basename "$1") failed; its output:" >&2; tail -5 "$data/out.jsonl" >&2; rm -rf "$data"; return 1; }
  rm -rf "$data"
}

failed=0
for s in "${scripts[@]}"; do
  [ -f "$s" ] || { echo "screenshots: no script $s" >&2; failed=1; continue; }
  if [ -z "${DISPLAY:-}" ]; then
    LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "$(declare -f play); out='$out' game='$game' play '$s'" || failed=1
  else
    play "$s" || failed=1
  fi
  echo "screenshots: $(basename "$s" .txt) done"
done
echo "screenshots: $(find "$out" -maxdepth 1 -name '*.png' | wc -l) pictures in $out"
exit $failed
