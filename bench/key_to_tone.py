#!/usr/bin/python3
"""Delay from a key to its tone, heard through the sound server.

Starts PROGRAM on a pseudo-terminal of 80 x 25, types --setup to reach a
screen where a key sounds at once (Practice > Type and listen), then types
--key N times, each after a silence, and finds the start of each tone in a
recording of the sink's monitor (parec, read as it arrives). The delay runs
from the write of the key to the 50 % point of the tone's rising edge; the
recording path adds the same small delay to every program measured, so run
the programs to be compared on the same sink in the same minute.

usage: key_to_tone.py [--sink NAME] [--keys N] [--setup KEYS] [--key K]
                      [--gap S] [--before TEXT --send-seconds S] PROGRAM [ARGS...]
  --before: a send typed before each key (the key then follows the end of
  a send, as a demo follows the one before it).
  --setup: keys typed first; "~" waits half a second, "\\r" is Enter.
"""
import argparse
import array
import fcntl
import os
import pty
import select
import signal
import statistics
import struct
import subprocess
import sys
import termios
import threading
import time

RATE = 48000


class Recorder:
    """The sink's monitor, each block stamped with the time it arrived."""

    def __init__(self, sink):
        self.blocks = []  # (arrival, first sample index, samples)
        self.count = 0
        self.lock = threading.Lock()
        self.proc = subprocess.Popen(
            ["parec", "-d", sink + ".monitor", "--raw", "--format=s16le", "--channels=1",
             "--rate=%d" % RATE, "--latency-msec=1"], stdout=subprocess.PIPE)
        threading.Thread(target=self.run, daemon=True).start()

    def run(self):
        fd = self.proc.stdout.fileno()
        while True:
            data = os.read(fd, 4096)
            if not data:
                return
            now = time.monotonic()
            samples = array.array("h", data[: len(data) // 2 * 2])
            with self.lock:
                self.blocks.append((now, self.count, samples))
                self.count += len(samples)

    def anchor(self, t0, window):
        """When sample 0 would have been recorded, by the blocks around t0: the
        monitor's samples follow the clock, and the block that came with the
        least delay shows where they stand. (Only nearby blocks: the sink may
        have dropped samples elsewhere.)"""
        with self.lock:
            return min(arrival - first / RATE for arrival, first, _ in self.blocks
                       if t0 - 0.2 <= arrival <= t0 + window + 0.2)

    def onset_after(self, t0, window):
        """The time the first tone after t0 reached half its peak."""
        anchor = self.anchor(t0, window)
        first = max(0, int((t0 - anchor) * RATE))
        last = first + int(window * RATE)
        with self.lock:
            blocks = [b for b in self.blocks if b[1] + len(b[2]) > first and b[1] < last]
        samples = []
        for _, start, s in blocks:
            samples.extend((start + i, abs(x)) for i, x in enumerate(s)
                           if first <= start + i < last)
        peak = max((x for _, x in samples), default=0)
        if peak < 500:
            return None
        for index, x in samples:
            if x >= peak / 2:
                return anchor + index / RATE
        return None

    def stop(self):
        self.proc.send_signal(signal.SIGINT)
        self.proc.wait()


def send(fd, keys):
    for k in keys:
        if k == "~":
            time.sleep(0.5)
        else:
            os.write(fd, k.encode())
            time.sleep(0.05)


def drain(fd, seconds):
    end = time.monotonic() + seconds
    while True:
        left = end - time.monotonic()
        if left <= 0:
            return
        ready, _, _ = select.select([fd], [], [], left)
        if ready:
            try:
                os.read(fd, 65536)
            except OSError:
                return


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--sink", default=os.environ.get("PULSE_SINK", "rec"))
    ap.add_argument("--keys", type=int, default=12)
    ap.add_argument("--setup", default="")
    ap.add_argument("--key", default="e")
    ap.add_argument("--gap", type=float, default=1.0, help="seconds between keys")
    ap.add_argument("--before", default="",
                    help="a send typed before each key, which then follows it after --gap")
    ap.add_argument("--send-seconds", type=float, default=0.0,
                    help="how long the --before send sounds")
    ap.add_argument("argv", nargs=argparse.REMAINDER)
    args = ap.parse_args()
    if args.argv and args.argv[0] == "--":
        args.argv = args.argv[1:]
    if not args.argv:
        ap.print_help()
        return 2
    recorder = Recorder(args.sink)
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = os.environ.get("TERM", "xterm-256color")
        os.execvp(args.argv[0], args.argv)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    threading.Thread(target=drain, args=(fd, 3600), daemon=True).start()
    time.sleep(1.5)
    send(fd, args.setup.encode().decode("unicode_escape"))
    time.sleep(2.0)
    delays = []
    keys = []
    misses = 0
    for _ in range(args.keys):
        if args.before:
            os.write(fd, args.before.encode())
            time.sleep(args.send_seconds)
        time.sleep(args.gap)
        t0 = time.monotonic()
        os.write(fd, args.key.encode())
        time.sleep(0.5)
        keys.append(t0)
    time.sleep(0.3)
    for t0 in keys:
        onset = recorder.onset_after(t0, 0.4)
        if onset is None:
            misses += 1
        else:
            delays.append((onset - t0) * 1000)
    os.kill(pid, signal.SIGTERM)
    time.sleep(0.2)
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    os.waitpid(pid, 0)
    recorder.stop()
    if not delays:
        print("%s: no tone heard after %d keys" % (args.argv[0], args.keys))
        return 1
    print("%s: key to tone over %d keys: median %.1f ms, best %.1f ms, worst %.1f ms%s"
          % (os.path.basename(args.argv[0]), len(delays), statistics.median(delays),
             min(delays), max(delays), "; %d keys unheard" % misses if misses else ""))
    print("each: " + " ".join("%.1f" % d for d in delays))
    return 0


if __name__ == "__main__":
    sys.exit(main())
