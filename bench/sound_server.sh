#!/usr/bin/env bash
# Sends random groups through the sound server's client library into a
# private PulseAudio server with a null sink, as a desktop's sound server
# takes them, and fails if the server ran dry, a tone was handed over late or
# the stream had to be reopened. The send runs long enough for the stream to
# take its long buffer, where samples can go missing if the server is asked
# for more than it holds. Where python3 has numpy and scipy, the recording of
# the sink is also checked element by element.
#   bench/sound_server.sh SOUND_DEVICE_BINARY [SECONDS]
# With STALL=S the server is stopped for S seconds 2.5 s into the send, after
# the stream has taken its long buffer: the stream is then reopened and the
# recording has the symbol the stall cut in part, and every symbol sent, in
# order, whole; the check fails if one is missing.
# Exit status: 0 clean; 2 a fault that a far too busy machine can also cause;
# 77 no PulseAudio server could be run on this machine (nothing was tried).
set -euo pipefail
binary=$(realpath "$1")
seconds=${2:-4}
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v pulseaudio >/dev/null; then
  echo "sound_server: no pulseaudio here; not tried"
  exit 77
fi
folder=$(mktemp -d)
server=""
recorder=""
# shellcheck disable=SC2317  # called by the trap
cleanup() {
  if [ -n "$recorder" ]; then kill "$recorder" 2>/dev/null || true; fi
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$folder"
}
trap cleanup EXIT
# A server of its own: no configuration, no session bus, a socket in the
# temporary folder. (As root it warns that it is meant for a user; it runs.)
export HOME=$folder XDG_RUNTIME_DIR=$folder PULSE_RUNTIME_PATH=$folder
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=stderr \
  -L "module-null-sink sink_name=rec rate=48000 channels=1" \
  -L "module-native-protocol-unix auth-anonymous=1 socket=$folder/native" \
  2>"$folder/server.log" &
server=$!
export PULSE_SERVER=unix:$folder/native PULSE_SINK=rec
for _ in $(seq 50); do
  [ -S "$folder/native" ] && break
  sleep 0.1
done
if [ ! -S "$folder/native" ]; then
  cat "$folder/server.log"
  echo "sound_server: the private server did not start here; not tried"
  exit 77
fi
# Debian's own python3 has the packages; one earlier on the path may not.
py=/usr/bin/python3
[ -x "$py" ] || py=python3
check_recording=""
if command -v parec >/dev/null && "$py" -c 'import numpy, scipy' 2>/dev/null; then
  parec -d rec.monitor --file-format=wav --channels=1 --rate=48000 "$folder/sent.wav" &
  recorder=$!
  check_recording=yes
  sleep 0.3
fi
status=0
wpm=40
calibration=180
if [ -n "${STALL:-}" ]; then
  (
    sleep 2.5
    kill -STOP "$server"
    sleep "$STALL"
    kill -CONT "$server"
  ) &
fi
"$binary" --send-only --wpm "$wpm" --calibration "$calibration" --seconds "$seconds" \
  >"$folder/send.log" || status=$?
cat "$folder/send.log"
if [ -n "${STALL:-}" ] && [ "$status" -eq 2 ] && grep -q "streams reopened: 1$" "$folder/send.log"; then
  status=0 # the reopen the stall asks for
fi
if [ -n "$check_recording" ]; then
  sleep 0.3
  kill -INT "$recorder"
  wait "$recorder" || true
  recorder=""
  dit=$("$py" -c "print(3095 / $calibration / $wpm / 18.2 * 1000)")  # in ms
  "$py" "$here/check_recording.py" "$folder/sent.wav" --dit "$dit" >"$folder/check.json" || true
  if [ -n "${STALL:-}" ]; then
    # Every letter sent is heard, in order; the pieces the stall cut come
    # in between.
    sent=$(sed -n 's/^sent text: //p' "$folder/send.log")
    if ! "$py" -c '
import json, sys
heard = iter(json.load(open(sys.argv[1]))["text"].replace("/", "").replace(" ", ""))
sent = sys.argv[2].replace(" ", "")
missing = [k for k, c in enumerate(sent) if not any(h == c for h in heard)]
print("heard every letter sent, in order" if not missing else f"letter {missing[0]} of the text never heard")
sys.exit(1 if missing else 0)' "$folder/check.json" "$sent"; then
      grep '"text"' "$folder/check.json"
      status=1
    fi
  elif ! "$py" -c 'import json, sys; sys.exit(json.load(open(sys.argv[1]))["faults"] != 0)' \
    "$folder/check.json"; then
    cat "$folder/check.json"
    [ "$status" -eq 0 ] && status=2
  fi
fi
exit "$status"
