#!/usr/bin/env bash
# Measures a program idle at a key wait, in tmux on a terminal of 80 x 25: the
# CPU it uses over a period, how often its threads wake up, and its resident
# memory. Run the trainer and another program the same way to compare them.
#   bench/idle_cost.sh [PROGRAM] [SECONDS] [KEYS]
# PROGRAM defaults to build/keylark; KEYS (default "x") are typed once after a
# second, to reach a menu's key wait; give "" for a program whose first screen
# already waits for a key.
set -euo pipefail
binary=$(command -v "${1:-build/keylark}")
binary=$(realpath "$binary")
seconds=${2:-30}
keys=${3-x}
folder=$(mktemp -d)
socket=keylark-idle-$$
tmux -L "$socket" new-session -d -x 80 -y 25 "cd '$folder' && exec '$binary'"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$folder"' EXIT
sleep 1
[ -n "$keys" ] && tmux -L "$socket" send-keys "$keys"
sleep 2  # past the key, and past the sound stream's stop after silence
pid=$(tmux -L "$socket" list-panes -F '#{pane_pid}')
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
switches() { cat /proc/"$pid"/task/*/status | awk '/ctxt_switches/ {n += $2} END {print n}'; }
hz=$(getconf CLK_TCK)
t0=$(ticks)
s0=$(switches)
sleep "$seconds"
t1=$(ticks)
s1=$(switches)
echo "program: $binary ($(find /proc/"$pid"/task -mindepth 1 -maxdepth 1 | wc -l) threads)"
awk -v t=$((t1 - t0)) -v hz="$hz" -v s="$seconds" \
  'BEGIN { printf "CPU while idle: %.3f %% of a core over %d s\n", 100 * t / hz / s, s }'
awk -v n=$((s1 - s0)) -v s="$seconds" 'BEGIN { printf "wake-ups: %.1f per second\n", n / s }'
awk '/VmRSS/ { printf "resident memory at the key wait: %.1f MB\n", $2 / 1024 }
     /VmHWM/ { printf "peak resident memory: %.1f MB\n", $2 / 1024 }' "/proc/$pid/status"
