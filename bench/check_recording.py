#!/usr/bin/python3
"""Checks a long recording of Morse for drop-outs and timing errors.

Reads a mono WAV piece by piece (an hour fits in little memory), finds the
50 % points of the keying envelope, and compares every mark and space with
the nearest whole number of dits (1 or 3 for marks; 1, 3 or 7 for spaces).
An element split by a gap, or a mark or space off by more than --tolerance,
counts as a fault and is listed with its time.

The text is read back as well ("text": symbols as letters, a blank for a
word space, " / " for a longer pause such as a stall, "?" for a pattern no
letter has), so that every symbol sent can be found in what was heard.

usage: check_recording.py FILE.wav --dit MS [--tolerance MS] [--skip S]
Needs python3 with numpy and scipy (Debian: python3-numpy, python3-scipy).
"""
import argparse
import json
import sys
import wave

import numpy as np
from scipy.signal import hilbert


CODES = {
    ".-": "A", "-...": "B", "-.-.": "C", "-..": "D", ".": "E", "..-.": "F", "--.": "G",
    "....": "H", "..": "I", ".---": "J", "-.-": "K", ".-..": "L", "--": "M", "-.": "N",
    "---": "O", ".--.": "P", "--.-": "Q", ".-.": "R", "...": "S", "-": "T", "..-": "U",
    "...-": "V", ".--": "W", "-..-": "X", "-.--": "Y", "--..": "Z", "-----": "0",
    ".----": "1", "..---": "2", "...--": "3", "....-": "4", ".....": "5", "-....": "6",
    "--...": "7", "---..": "8", "----.": "9", ".-.-.-": ".", "--..--": ",", "..--..": "?",
    "-..-.": "/", "-...-": "=", ".-.-.": "+", "-....-": "-", "---...": ":", ".----.": "'",
    "-.--.": "(", "-.--.-": ")", ".-..-.": '"', "...-.-": "[SK]", "-.-.-": "[KA]",
}


def read_text(edges, dit):
    """The symbols heard, from the key-down and key-up times."""
    out = []
    symbol = ""
    for (t0, up), (t1, _) in zip(edges, edges[1:]):
        length = (t1 - t0) / dit
        if up:
            symbol += "." if length < 2 else "-"
            continue
        if length < 2:
            continue
        out.append(CODES.get(symbol, "?"))
        symbol = ""
        if length > 7.5:
            out.append(" / ")
        elif length > 5:
            out.append(" ")
    if symbol:
        out.append(CODES.get(symbol, "?"))
    return "".join(out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("wav")
    ap.add_argument("--dit", type=float, required=True, help="dit length in ms")
    ap.add_argument("--tolerance", type=float, default=1 / 48.0, help="ms (default one sample)")
    ap.add_argument("--skip", type=float, default=0.0, help="seconds to skip at the start")
    ap.add_argument("--show", type=int, default=20, help="faults to list")
    args = ap.parse_args()

    w = wave.open(args.wav, "rb")
    rate = w.getframerate()
    if w.getnchannels() != 1 or w.getsampwidth() != 2:
        sys.exit("want a mono 16-bit WAV")
    piece = rate * 30
    overlap = rate // 2
    w.setpos(min(w.getnframes(), int(args.skip * rate)))
    offset = w.tell()
    carry = np.zeros(0)
    edges = []  # (time in samples, rising?)
    peak = None
    while True:
        raw = w.readframes(piece)
        fresh = np.frombuffer(raw, dtype="<i2").astype(np.float64)
        if fresh.size == 0:
            break
        x = np.concatenate([carry, fresh])
        base = offset - carry.size
        env = np.abs(hilbert(x))
        k = max(1, int(rate * 0.0005))
        env = np.convolve(env, np.ones(k) / k, mode="same")
        if peak is None and np.max(env) > 0:
            peak = np.percentile(env[env > 0.3 * np.max(env)], 50)
        if peak is None:
            carry = x[-overlap:]
            offset += fresh.size
            continue
        on = env > peak / 2
        # Only the part away from both ends of this piece is trusted; the
        # overlap is measured again with the next piece.
        # The previous piece trusted all but the last half of the overlap,
        # and the envelope is unsure near the start of this one too.
        lo = 0 if carry.size == 0 else overlap // 2
        if edges:
            lo = max(lo, int(edges[-1][0] - base) + 1)
        hi = x.size - overlap // 2 if fresh.size == piece else x.size
        idx = np.flatnonzero(on[lo + 1:hi] != on[lo:hi - 1]) + lo
        for i in idx:
            a = env[i] - peak / 2
            b = env[i + 1] - peak / 2
            t = base + i + a / (a - b)
            if edges and t <= edges[-1][0] + 1:
                continue
            edges.append((t, bool(on[i + 1])))
        carry = x[-overlap:]
        offset += fresh.size
    dit = args.dit * rate / 1000.0
    faults = []
    counts = {}
    worst = {}
    for (t0, up), (t1, _) in zip(edges, edges[1:]):
        length = t1 - t0
        units = (1, 3) if up else (1, 3, 7)
        best = min(units, key=lambda u: abs(length - u * dit))
        err = (length - best * dit) / rate * 1000
        name = ("mark%d" if up else "space%d") % best
        if not up and length > 7.5 * dit:
            continue  # a pause between sends
        counts[name] = counts.get(name, 0) + 1
        worst[name] = max(worst.get(name, 0.0), abs(err))
        if abs(err) > args.tolerance:
            faults.append({"at_s": round(t0 / rate, 4), "what": name, "ms": round(length / rate * 1000, 3),
                           "error_ms": round(err, 3)})
    print(json.dumps({
        "seconds": round(offset / rate, 1),
        "elements": sum(v for k, v in counts.items() if k.startswith("mark")),
        "counts": counts,
        "worst_error_ms": {k: round(v, 4) for k, v in worst.items()},
        "faults": len(faults),
        "first_faults": faults[:args.show],
        "text": read_text(edges, dit),
    }, indent=1))


if __name__ == "__main__":
    main()
