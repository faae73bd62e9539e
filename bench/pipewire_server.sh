#!/usr/bin/env bash
# The check of bench/sound_server.sh through PipeWire, the sound server of
# most desktops: a private instance (its own runtime folder and session bus,
# pipewire, wireplumber and pipewire-pulse) with a null sink, into which the
# sound server's client library sends random groups; fails if the recording
# of the sink has a fault or the stream ran dry, handed a tone over late or
# had to be reopened.
#   bench/pipewire_server.sh SOUND_DEVICE_BINARY [SECONDS]
# Exit status: 0 clean; 2 a fault that a far too busy machine can also cause;
# 77 no private PipeWire could be run here (the line before says why).
set -euo pipefail
binary=$(realpath "$1")
seconds=${2:-6}
here=$(cd "$(dirname "$0")" && pwd)
for tool in pipewire pipewire-pulse wireplumber pw-cli dbus-daemon pactl parec; do
  if ! command -v "$tool" >/dev/null; then
    echo "pipewire_server: no $tool here (packages pipewire pipewire-pulse wireplumber" \
      "pulseaudio-utils dbus); not tried"
    exit 77
  fi
done
# Debian's own python3 has the packages; one earlier on the path may not.
py=/usr/bin/python3
[ -x "$py" ] || py=python3
if ! "$py" -c 'import numpy, scipy' 2>/dev/null; then
  echo "pipewire_server: python3 lacks numpy or scipy to read the recording; not tried"
  exit 77
fi
folder=$(mktemp -d)
pids=()
# shellcheck disable=SC2317  # called by the trap
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$folder"
}
trap cleanup EXIT
mkdir -m 700 "$folder/run"
export HOME=$folder XDG_RUNTIME_DIR=$folder/run PIPEWIRE_RUNTIME_DIR=$folder/run \
  XDG_STATE_HOME=$folder/state XDG_CONFIG_HOME=$folder/config PULSE_SERVER=unix:$folder/run/pulse/native
unset PULSE_SINK PULSE_RUNTIME_PATH
# WirePlumber wants a session bus; a private one, so that nothing else hears it.
dbus-daemon --session --nofork --address="unix:path=$folder/run/bus" >"$folder/dbus.log" 2>&1 &
pids+=($!)
export DBUS_SESSION_BUS_ADDRESS=unix:path=$folder/run/bus
not_here() {
  local log
  for log in "$folder"/*.log; do
    echo "--- $(basename "$log")"
    tail -n 5 "$log"
  done
  echo "pipewire_server: $1; not tried"
  exit 77
}
wait_for() {  # up to 5 s
  for _ in $(seq 50); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 1
}
wait_for test -S "$folder/run/bus" || not_here "the private session bus did not start"
pipewire >"$folder/pipewire.log" 2>&1 &
pids+=($!)
wait_for test -S "$folder/run/pipewire-0" || not_here "pipewire did not start here"
wireplumber >"$folder/wireplumber.log" 2>&1 &
pids+=($!)
pipewire-pulse >"$folder/pipewire-pulse.log" 2>&1 &
pids+=($!)
wait_for pactl info || not_here "pipewire-pulse did not answer"
pw-cli create-node adapter '{ factory.name=support.null-audio-sink node.name=pwsink
  node.description="private null sink" media.class=Audio/Sink audio.rate=48000
  audio.channels=1 audio.position=[MONO] object.linger=true }' >"$folder/pw-cli.log" 2>&1 ||
  not_here "the null sink could not be made"
wait_for sh -c 'pactl list short sinks | grep -q pwsink' || not_here "the null sink did not appear"
pactl set-default-sink pwsink
export PULSE_SINK=pwsink
echo "pipewire_server: $(pactl info | grep '^Server Name')"
parec -d pwsink.monitor --latency-msec=20 --file-format=wav --channels=1 --rate=48000 \
  "$folder/sent.wav" &
recorder=$!
pids+=("$recorder")
sleep 0.3
status=0
wpm=40
calibration=180
"$binary" --send-only --wpm "$wpm" --calibration "$calibration" --seconds "$seconds" || status=$?
sleep 0.3
kill -INT "$recorder"
wait "$recorder" || true
dit=$("$py" -c "print(3095 / $calibration / $wpm / 18.2 * 1000)") # in ms
"$py" "$here/check_recording.py" "$folder/sent.wav" --dit "$dit" >"$folder/check.json" || true
if ! "$py" -c 'import json, sys; sys.exit(json.load(open(sys.argv[1]))["faults"] != 0)' \
  "$folder/check.json"; then
  cat "$folder/check.json"
  [ "$status" -eq 0 ] && status=2
fi
exit "$status"
