#!/usr/bin/env bash
# Starts a relay on loopback, runs tools/relay_load against it (ROOMS rooms for SECONDS, with a
# flood in the second half) and prints the relay's memory and CPU, in all and per room.
#   tools/relay_load.sh [ROOMS] [SECONDS]      (release build; RELAY_BIN names another)
# Exits 1 unless every room is still open at the end and the flooder was stopped.
set -euo pipefail
cd "$(dirname "$0")/.."
rooms="${1:-200}"
seconds="${2:-20}"
port="${RELAY_PORT:-0}"  # 0: a free port, read from the relay's log
bin="${RELAY_BIN:-build/release}"
data="$(mktemp -d)"
trap 'kill "$relay" 2>/dev/null || true; rm -rf "$data"' EXIT
"$bin/knucklebout" --relay --listen "127.0.0.1:$port" --data-dir "$data" 2>"$data/relay.err" &
relay=$!
# The relay's own line names the port it listens on: up to 10 s for it.
for _ in $(seq 200); do
  line="$(grep -m1 'relay: listening on ' "$data/relay.err" || true)"
  [ -n "$line" ] && break
  kill -0 "$relay" 2>/dev/null || { cat "$data/relay.err" >&2; exit 1; }
  sleep 0.05
done
[ -n "$line" ] || { echo "relay_load: the relay did not start listening" >&2; exit 1; }
port="${line##*:}"
rss() { awk '/VmRSS/ {print $2}' "/proc/$relay/status"; }
cpu() { awk '{print $14 + $15}' "/proc/$relay/stat"; }   # clock ticks, user + system
tick=$(getconf CLK_TCK)
rss0=$(rss); cpu0=$(cpu)
peak=$rss0
"$bin/tools/relay_load" --relay "127.0.0.1:$port" --rooms "$rooms" --seconds "$seconds" --flood &
load=$!
while kill -0 "$load" 2>/dev/null; do
  now=$(rss); [ "$now" -gt "$peak" ] && peak=$now
  sleep 0.5
done
wait "$load"; status=$?
cpu1=$(cpu)
awk -v r="$rooms" -v s="$seconds" -v a="$rss0" -v p="$peak" -v c0="$cpu0" -v c1="$cpu1" -v t="$tick" 'BEGIN {
  cpu = (c1 - c0) / t; played = s + 2
  printf "relay memory: %.1f MB at rest, %.1f MB at the peak: %.1f KB a room\n", a/1024, p/1024, (p-a)/r
  printf "relay CPU: %.2f s over %.0f s = %.1f %% of one core, %.3f %% a room\n", cpu, played, 100*cpu/played, 100*cpu/played/r
}'
exit $status
