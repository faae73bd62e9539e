#!/usr/bin/python3
"""Time from starting a terminal program to its first full screen.

Starts PROGRAM on a pseudo-terminal of 80 x 25, reads what it writes, and
takes the end of the first burst of output (the last write before the output
rests for --rest ms) as the moment the first screen is complete. Repeats and
prints the median, the fastest and the slowest. The program is ended after
each run.

usage: first_screen.py [--runs N] [--rest MS] PROGRAM [ARGS...]
"""
import argparse
import fcntl
import os
import pty
import select
import signal
import statistics
import struct
import termios
import time


def once(argv, rest):
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = os.environ.get("TERM", "xterm-256color")
        os.execvp(argv[0], argv)
    started = time.monotonic()
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    last = None
    while True:
        wait = 5.0 if last is None else rest / 1000.0
        ready, _, _ = select.select([fd], [], [], wait)
        if not ready:
            break
        try:
            data = os.read(fd, 65536)
        except OSError:
            break
        if not data:
            break
        last = time.monotonic()
    os.kill(pid, signal.SIGTERM)
    time.sleep(0.05)
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    os.waitpid(pid, 0)
    os.close(fd)
    return None if last is None else (last - started) * 1000


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=10)
    ap.add_argument("--rest", type=float, default=300)
    ap.add_argument("argv", nargs=argparse.REMAINDER)
    args = ap.parse_args()
    times = [t for t in (once(args.argv, args.rest) for _ in range(args.runs)) if t is not None]
    if not times:
        raise SystemExit("no output")
    print("%s: first screen after %.1f ms (median of %d; fastest %.1f, slowest %.1f)"
          % (args.argv[0], statistics.median(times), len(times), min(times), max(times)))


if __name__ == "__main__":
    main()
