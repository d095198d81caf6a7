#!/usr/bin/env bash
# A long headless session of many runs with no dump: the game's resident memory must stay
# flat once it has warmed up. Drives `tumblewalk --headless` interactively and reads its
# resident set size after each run; fails when it grew by more than the allowance from the
# tenth run to the last.
# Usage: scripts/soak-memory.sh [GAME] [RUNS] [ALLOWANCE_KB]
#   GAME defaults to build/release/tumblewalk, RUNS to 1000, ALLOWANCE_KB to 2048.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-$root/build/release/tumblewalk}"
runs="${2:-1000}"
allowance="${3:-2048}"
[ -x "$game" ] || { echo "soak: no game at $game (build it first)" >&2; exit 2; }
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

coproc GAME { exec "$game" --headless --seed 1 --data-dir "$data" 2>/dev/null; }
send() { printf '%s\n' "$@" >&"${GAME[1]}"; }
# A click the title screen refuses: its answer says every line before it has been carried out.
sync_line() {
  send "click GameOverPanel.button_continuewithcoin"
  local line
  while read -r line <&"${GAME[0]}"; do
    case "$line" in
      '{"refused":"GameOverPanel.button_continuewithcoin"}') return 0 ;;
      '{"error"'*|'{"event":"quit"}') echo "soak: the game stopped: $line" >&2; exit 1 ;;
    esac
  done
  echo "soak: the game ended early" >&2; exit 1
}
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$GAME_PID/status"; }

send ready
sync_line
first=0
for ((run = 1; run <= runs; run++)); do
  # A free run: one step, the block falls, no thanks, back to the title.
  send "click MainPanel.button_freeplay" "wait 0.6" "tap step" "wait 6.5" \
       "click GameOverPanel.button_endgame" "wait 1" "click GameOverPanel.button_restart" "wait 2"
  sync_line
  rss="$(rss_kb)"
  [ "$run" -eq 10 ] && first="$rss"
  if [ $((run % 100)) -eq 0 ] || [ "$run" -eq 10 ]; then echo "run $run: resident $rss kB"; fi
done
send quit
growth=$((rss - first))
echo "soak: $runs runs; resident memory grew by $growth kB from run 10 (allowed $allowance kB)"
[ "$growth" -le "$allowance" ]
