#!/usr/bin/env bash
# The browser build, run headless under Node, plays the desktop build's matches: the same JSON
# line and state hash for every match of a seed (the computer on both sides, and the human-like
# player on each side), and a recording made by either build plays back hash for hash in the
# other (the two recordings of one seed are the same bytes).
#
#   node-plays-desktop-matches.sh DESKTOP_PROGRAM WEB_SCRIPT NODE_FORM_SCRIPT
set -euo pipefail
desktop="$1" web="$2" nodeForm="$3"
[ -x "$desktop" ] || { echo "FAIL: no desktop program at $desktop (build the release preset)"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# Same lines from both, less the wall time; at least `lines` of them, each with a state hash.
compare() {
  local label="$1" lines="$2"; shift 2
  "$desktop" "$@" --data-dir "$work/desktop-data" | sed 's/,"wallSeconds":[^,}]*//' >"$work/desktop.txt"
  node "$web" "$@" | sed 's/,"wallSeconds":[^,}]*//' >"$work/web.txt"
  local hashed; hashed="$(grep -c '"stateHash":' "$work/desktop.txt" || true)"
  if [ "$hashed" -lt "$lines" ]; then
    fail "$label: the desktop gave $hashed hashed match lines, not $lines"
  elif ! diff -u "$work/desktop.txt" "$work/web.txt" >"$work/diff.txt"; then
    fail "$label: the builds differ"; cat "$work/diff.txt"
  else
    echo "ok: $label ($hashed matches alike)"
  fi
}

compare "computer against computer, seed 7" 20 --headless --matches 20 --seed 7 --json --hash-every 30
compare "human-like finger, hard" 3 --headless --matches 3 --seed 11 --human finger --difficulty hard --json --hash-every 30
compare "human-like toe, easy" 3 --headless --matches 3 --seed 12 --human toe --difficulty easy --json --hash-every 30

# Thirty seconds of a human-like finger, recorded by each build and played back by the other.
cd "$work"
"$desktop" --headless --record desktop.kbr --frames 1800 --seed 5 --data-dir desktop-data >/dev/null
node "$nodeForm" --headless --record web.kbr --frames 1800 --seed 5 --data-dir web-data >/dev/null
cmp -s desktop.kbr web.kbr || fail "the two builds' recordings of seed 5 differ"
if node "$nodeForm" --headless --replay desktop.kbr --data-dir web-data >web-replay.txt; then
  echo "ok: the desktop's recording plays hash for hash under Node: $(cat web-replay.txt)"
else
  fail "the desktop's recording diverges under Node: $(cat web-replay.txt)"
fi
if "$desktop" --headless --replay web.kbr --data-dir desktop-data >desktop-replay.txt; then
  echo "ok: the browser build's recording plays hash for hash on the desktop"
else
  fail "the browser build's recording diverges on the desktop: $(cat desktop-replay.txt)"
fi
cmp -s web-replay.txt desktop-replay.txt || fail "the two playbacks end differently"
exit "$failed"
