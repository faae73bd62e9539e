#!/usr/bin/env bash
# The trainer in tmux on a private PulseAudio server with a null sink, as a
# learner meets it, while the server stalls or dies: Files > Listen of 30
# random groups, or a timed test (Tests > Random, 20 groups), at 30 WPM. The
# sink is recorded and read back with bench/check_recording.py (and
# morse2ascii, where installed), so that every symbol sent can be found in
# what was heard; for a test, the time in its result file is set against
# the recording's.
#
#   bench/server_walk.sh listen|test PROGRAM
#   STALLS="1 4"  the server is stopped (SIGSTOP) for each of these seconds
#                 (fractions too), the first 8 s into the send, the next 10 s
#                 after that
#   RESTART=5     instead, the server is killed 8 s into the send and started
#                 again this many seconds later (the recorder with it)
# Needs pulseaudio, parec, tmux, sox and Debian's python3 with numpy and scipy.
set -euo pipefail
mode=$1
program=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
dit_ms=31.4917 # the trainer's 30 WPM
folder=$(mktemp -d)
mkdir "$folder/work"
export HOME=$folder XDG_RUNTIME_DIR=$folder PULSE_RUNTIME_PATH=$folder
export PULSE_SERVER=unix:$folder/native PULSE_SINK=rec
tmux=(tmux -L "server_walk_$$")
server=""
recorders=()
# shellcheck disable=SC2317  # called by the trap
cleanup() {
  "${tmux[@]}" kill-server 2>/dev/null || true
  kill "${recorders[@]}" "$server" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$folder"
}
trap cleanup EXIT
start_server() {
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=stderr \
    -L "module-null-sink sink_name=rec rate=48000 channels=1" \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$folder/native" \
    2>>"$folder/server.log" &
  server=$!
  sleep 1
}
record() { # the sink into piece $1, noting when the recorder started
  date +%s.%N >"$folder/piece$1.start"
  parec --latency-msec=20 -d rec.monitor --file-format=wav --channels=1 --rate=48000 \
    "$folder/piece$1.wav" &
  recorders+=($!)
}
keys() { "${tmux[@]}" send-keys "$@"; }

start_server
record 1
cd "$folder/work"
"${tmux[@]}" new-session -d -x 80 -y 25 \
  "PULSE_SERVER=$PULSE_SERVER PULSE_SINK=rec $program"
sleep 3
keys Enter
sleep 1
if [ "$mode" = listen ]; then
  /usr/bin/python3 -c '
import random
random.seed(7)
a = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
print(" ".join("".join(random.choice(a) for _ in range(5)) for _ in range(30)), end="\r\n")
' >GROUPS.MOR
  keys f; sleep 0.5; keys Up Up Enter; sleep 1.5; keys Enter; sleep 1.5; keys x
  length=75
else
  keys t; sleep 0.3; keys Enter; sleep 0.7; keys n; sleep 0.7
  keys ANN Enter; sleep 0.7; keys o; sleep 0.7; keys 20 Enter; sleep 0.7
  keys n; sleep 1; keys Enter; sleep 0.5; keys Enter
  length=50
fi
sleep 8
if [ -n "${RESTART:-}" ]; then
  kill -KILL "$server"
  sleep "$RESTART"
  start_server
  record 2
  length=$((length - 8))
else
  read -ra stalls <<<"${STALLS:-1 4}"
  for s in "${stalls[@]}"; do
    kill -STOP "$server"
    sleep "$s"
    kill -CONT "$server"
    sleep 10
    # Stalls may be fractions of a second: bash counts whole numbers only.
    length=$(awk -v l="$length" -v s="$s" 'BEGIN { print l + s - 10 }')
  done
  length=$(awk -v l="$length" 'BEGIN { print l - 8 }')
fi
sleep "$length"
"${tmux[@]}" capture-pane -p | grep -E "Practice some|Finish your typing" || true
kill -INT "${recorders[@]}" 2>/dev/null || true
sleep 1
if [ "$mode" = test ]; then
  keys ABCDE Enter; sleep 1; keys Escape; sleep 1; keys Escape; sleep 1; keys WALK Enter
  sleep 1.5
  "${tmux[@]}" capture-pane -p | grep -E "Total Time" || true
fi
echo "pieces of the recording, read back (a stall shown as ' / '):"
for wav in "$folder"/piece*.wav; do
  /usr/bin/python3 "$here/check_recording.py" "$wav" --dit "$dit_ms" >"$folder/check.json" || true
  /usr/bin/python3 -c 'import json, sys
d = json.load(open(sys.argv[1]))
print("  %d faults in %d elements: %s" % (d["faults"], d["elements"], d["text"]))' "$folder/check.json"
  if command -v morse2ascii >/dev/null && command -v sox >/dev/null; then
    sox "$wav" -r 8000 -b 16 -c 1 "$folder/8k.wav"
    echo "  morse2ascii: $(morse2ascii "$folder/8k.wav" 2>/dev/null | tr -d '\0' | tail -n 1 | tr -s ' ')"
  fi
done
if [ "$mode" = test ] && [ -f WALK.MRR ]; then
  echo "sent: $(cut -d, -f7 WALK.MRR)"
  /usr/bin/python3 - "$folder" "$dit_ms" <<'EOF'
import glob, sys, wave
import numpy as np
folder, dit = sys.argv[1], float(sys.argv[2]) / 1000
def tones(path):
    w = wave.open(path)
    x = np.frombuffer(w.readframes(w.getnframes()), dtype=np.int16)
    loud = np.flatnonzero(np.abs(x) > 8000)
    return loud[0] / w.getframerate(), (loud[-1] + 1) / w.getframerate()
pieces = sorted(glob.glob(folder + "/piece*.wav"))
first = tones(pieces[0])[0] + float(open(pieces[0][:-4] + ".start").read())
last = tones(pieces[-1])[1] + float(open(pieces[-1][:-4] + ".start").read())
taken = float(open(folder + "/work/WALK.MRR").read().split(",")[5])
# The test's time runs to the end of its last symbol's gap and the blank the
# text ends with: 9 dits after the last tone.
heard = last - first + 9 * dit
how = "by the recording" if len(pieces) == 1 else "by the wall clock across the pieces"
if len(pieces) == 1:
    heard = tones(pieces[0])[1] - tones(pieces[0])[0] + 9 * dit
print(f"result file's time {taken:.3f} s, the sending heard {heard:.3f} s ({how})")
EOF
fi
