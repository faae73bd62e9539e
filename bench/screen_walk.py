#!/usr/bin/python3
"""The trainer in tmux, as a learner meets it, with the sink recorded.

listen: Files > Listen of a file; the screen is read every 5 ms and each echo
set against the end of its symbol and gap in the recording (a positive lead
is a screen ahead of the sound), with the delay from the key to the first
tone.
paused: Files > Practice (paused copy); each answer is typed as its symbol
begins to sound (the trainer drops a key typed before the symbol and its gap
have been heard) and again once they have been, and the score is read.

Needs tmux, parec and a sound server whose default sink the trainer plays
to (PULSE_SERVER, PULSE_SINK as usual).

usage: screen_walk.py [--mode listen|paused] [--text TEXT] [--dit SECONDS] PROGRAM
"""
import argparse
import array
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

RATE = 48000


class Recorder:
    """The sink's monitor, read in 5 ms blocks, each stamped as it came."""

    def __init__(self, on_block=None):
        self.samples = array.array("f")
        self.stamps = []
        self.on_block = on_block
        self.proc = subprocess.Popen(
            ["parec", "-d", "@DEFAULT_MONITOR@", "--raw", "--format=float32le",
             "--channels=1", f"--rate={RATE}", "--latency-msec=5"], stdout=subprocess.PIPE)
        self.thread = threading.Thread(target=self.read)
        self.thread.start()

    def read(self):
        while True:
            data = self.proc.stdout.read1(960)
            if not data:
                break
            now = time.monotonic()
            block = array.array("f")
            block.frombytes(data[: len(data) // 4 * 4])
            self.samples.extend(block)
            self.stamps.append((len(self.samples), now))
            if self.on_block:
                self.on_block(block)

    def stop(self):
        self.proc.terminate()
        self.thread.join()

    def time_of(self, n):
        """When sample n was played, as near as the blocks tell."""
        for count, when in self.stamps:
            if count >= n:
                return when - (count - n) / RATE
        return None

    def symbols(self, dit):
        """Start and end (in samples) of each symbol's tones."""
        win = 48
        env = [max(abs(v) for v in self.samples[i:i + win])
               for i in range(0, len(self.samples) - win, win)]
        if not env:
            return []
        peak = max(env)
        on = [e > peak / 2 for e in env]
        out = []
        for i in range(1, len(on)):
            if on[i] and not on[i - 1]:
                if not out or i * win - out[-1][1] > 2 * dit * RATE:
                    out.append([i * win, i * win])
            elif on[i - 1] and not on[i] and out:
                out[-1][1] = i * win
        return out


class Trainer:
    def __init__(self, program, folder):
        self.tmux = ["tmux", "-L", f"screen_walk_{os.getpid()}"]
        env = " ".join(f"{k}={os.environ[k]}" for k in ("PULSE_SERVER", "PULSE_SINK")
                       if k in os.environ)
        subprocess.run(self.tmux + ["new-session", "-d", "-x", "80", "-y", "25", "-c", folder,
                                    f"env {env} {program}"], check=True)

    def keys(self, *keys):
        subprocess.run(self.tmux + ["send-keys"] + list(keys), check=True)

    def rows(self):
        return subprocess.run(self.tmux + ["capture-pane", "-p"], capture_output=True,
                              text=True, check=True).stdout.splitlines()

    def close(self):
        subprocess.run(self.tmux + ["kill-server"], check=False)


def letters_changed(rows, before, first, last):
    return sum(sum(1 for c in r if c.isalnum()) for i, r in enumerate(rows)
               if first <= i < last and (i >= len(before) or r != before[i]))


def watch(trainer, before, seconds, first, last):
    """When each new letter appeared in rows first..last-1."""
    shown = []
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        rows = trainer.rows()
        now = time.monotonic()
        n = letters_changed(rows, before, first, last)
        while len(shown) < n:
            shown.append(now)
        time.sleep(0.005)
    return shown


def spread(name, values):
    if not values:
        print(f"{name}: nothing measured")
        return
    print(f"{name}: median {1000 * statistics.median(values):+.1f} ms, "
          f"from {1000 * min(values):+.1f} to {1000 * max(values):+.1f} ms over {len(values)}")


def listen(trainer, text, dit):
    rec = Recorder()
    time.sleep(3)
    trainer.keys("Enter")
    time.sleep(1)
    trainer.keys("f")
    time.sleep(0.5)
    trainer.keys("Up", "Up", "Enter")
    time.sleep(1.5)
    trainer.keys("Enter")
    time.sleep(1.5)
    before = trainer.rows()
    trainer.keys("x")
    pressed = time.monotonic()
    shown = watch(trainer, before, 3 + len(text) * 0.6, 3, 21)
    time.sleep(0.3)
    rec.stop()
    symbols = rec.symbols(dit)
    sent = len(text.replace(" ", ""))
    print(f"{len(symbols)} symbols heard of {sent} sent, {len(shown)} shown")
    if symbols:
        print(f"first tone {1000 * (rec.time_of(symbols[0][0]) - pressed):.1f} ms after the key")
    spread("echo ahead of its sound",
           [rec.time_of(s[1] + 3 * dit * RATE) - t for s, t in zip(symbols, shown)])
    return len(symbols) == sent == len(shown)


def paused(trainer, text, dit):
    state = {"armed": False, "quiet": RATE, "k": 0, "early": False}
    early, answered = [], []

    def on_block(block):
        loud = max((abs(v) for v in block), default=0) > 0.05
        if (loud and state["quiet"] >= 2 * dit * RATE and state["armed"]
                and state["k"] < len(text)):
            trainer.keys("-l", text[state["k"]])
            early.append(time.monotonic())
            state["early"] = True
        state["quiet"] = 0 if loud else state["quiet"] + len(block)
        if state["early"] and state["quiet"] >= (3 * dit + 0.03) * RATE:
            trainer.keys("-l", text[state["k"]])
            answered.append(time.monotonic())
            state["early"] = False
            state["k"] += 1

    rec = Recorder(on_block)
    time.sleep(3)
    trainer.keys("Enter")
    time.sleep(1)
    trainer.keys("f")
    time.sleep(0.5)
    trainer.keys("Up", "Up", "Up", "Up", "Up", "Enter")
    time.sleep(1)
    trainer.keys("Enter")
    time.sleep(0.7)
    trainer.keys("n")
    time.sleep(0.7)
    trainer.keys("n")
    time.sleep(1.5)
    before = trainer.rows()
    state["armed"] = True
    trainer.keys("x")
    shown = watch(trainer, before, 3 + len(text) * 0.7, 3, 14)
    time.sleep(0.3)
    rec.stop()
    symbols = rec.symbols(dit)
    score = [r.strip() for r in trainer.rows() if "Out of" in r or "Score" in r]
    print(f"{len(symbols)} symbols heard of {len(text)} sent; each answered twice, "
          f"{len(shown)} answers shown")
    print("\n".join(score))
    spread("first key typed before its symbol ended",
           [rec.time_of(s[1]) - t for s, t in zip(symbols, early)])
    spread("answer shown after it was typed", [s - t for s, t in zip(shown, answered)])
    return len(symbols) == len(text) == len(shown) and any("100 %" in r for r in score)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--mode", choices=["listen", "paused"], default="listen")
    parser.add_argument("--text", default=None)
    parser.add_argument("--dit", type=float, default=0.0314917,
                        help="the dit in seconds (the trainer's 30 WPM)")
    parser.add_argument("program")
    a = parser.parse_args()
    text = a.text or ("PARIS MORSE CODE TEST" if a.mode == "listen" else "PARISMORSECODE")
    folder = tempfile.mkdtemp()
    with open(os.path.join(folder, "TEXT.MOR"), "w") as f:
        f.write(text + "\r\n")
    trainer = Trainer(os.path.abspath(a.program), folder)
    try:
        ok = (listen if a.mode == "listen" else paused)(trainer, text, a.dit)
    finally:
        trainer.close()
        shutil.rmtree(folder)
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
