#!/usr/bin/env bash
# Measures the trainer idle at a key wait: CPU used over a period and the peak
# resident memory. Needs tmux. Usage: bench/idle_cost.sh [build/keylark] [seconds]
set -euo pipefail
binary=$(realpath "${1:-build/keylark}")
seconds=${2:-30}
folder=$(mktemp -d)
session=keylark-idle-$$
tmux new-session -d -s "$session" -x 80 -y 25 "cd '$folder' && '$binary'"
trap 'tmux kill-session -t "$session" 2>/dev/null || true; rm -rf "$folder"' EXIT
sleep 1
tmux send-keys -t "$session" x  # past the title screen, to the menu's key wait
sleep 1
pid=$(pgrep -n -f "^$binary$")
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep "$seconds"
after=$(ticks)
awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" \
  'BEGIN { printf "CPU while idle: %.3f %% of a core over %d s\n", 100 * t / hz / s, s }'
grep VmHWM "/proc/$pid/status" | awk '{ printf "peak resident memory: %.1f MB\n", $2 / 1024 }'
