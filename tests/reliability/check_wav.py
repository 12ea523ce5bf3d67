#!/usr/bin/python3
"""Reads a WAV the recorder wrote as an outside reader would and prints its
figures as "name value" lines; exit 1 when it is not whole.

  check_wav.py tone FILE [--hertz 440]    a tone recorded from the sound card
  check_wav.py counter FILE               the frame counter of the fast device

tone: Python's wave module opens it; its RIFF and data sizes agree with the
file's length (the data may be followed by at most one buffer's bytes that
the header does not count yet, when the writer was killed mid-write); the
data is a whole number of 64000-byte buffers, or is followed by the pad
byte only; from the first loud 10 ms to the end of the data no 10 ms is
silent (the tone is continuous); its frequency by zero crossings.
counter: every frame holds its own index (left = n & 0xFFFF, right = n >> 16).
"""
import os
import struct
import sys
import wave

import numpy as np

BUFFER = 64000


def sizes(path):
    size = os.path.getsize(path)
    with open(path, "rb") as f:
        head = f.read(44)
    riff = struct.unpack_from("<I", head, 4)[0]
    data = struct.unpack_from("<I", head, 40)[0]
    print(f"file_bytes {size}")
    print(f"riff_size {riff}")
    print(f"data_size {data}")
    problems = []
    if head[:4] != b"RIFF" or head[8:12] != b"WAVE" or head[36:40] != b"data":
        problems.append("not the recorder's 44-byte header")
    if riff != 36 + data + (data & 1):
        problems.append(f"RIFF size {riff} is not 36 + data size {data}")
    trailing = size - 44 - data
    print(f"bytes_past_data {trailing}")
    if trailing < 0 or trailing >= BUFFER + 1:
        problems.append(f"{trailing} bytes after the data chunk")
    print(f"whole_buffers {data // BUFFER}")
    print(f"partial_buffer_bytes {data % BUFFER}")
    return data, problems


def tone(path, hertz, partial_ok):
    data, problems = sizes(path)
    if data % BUFFER and not partial_ok:
        problems.append(f"the data ({data} bytes) is not a whole number of buffers")
    try:
        with wave.open(path, "rb") as w:
            channels, width, rate, frames = w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()
            raw = w.readframes(frames)
    except Exception as e:  # wave refuses it
        print(f"python_wave refused: {e}")
        return 1
    print(f"python_wave {channels} channels, {width * 8} bit, {rate} Hz, {frames} frames")
    seconds = frames / rate if rate else 0
    print(f"seconds {seconds:.3f}")
    if width != 2 or not frames:
        problems.append("no 16-bit audio")
    else:
        s = np.frombuffer(raw, dtype="<i2").reshape(-1, channels)[:, 0].astype(np.float64)
        step = rate // 100
        n = len(s) // step
        rms = np.sqrt((s[: n * step].reshape(n, step) ** 2).mean(axis=1)) if n else np.array([])
        loud = np.nonzero(rms >= 1000)[0]
        if not len(loud):
            problems.append("the tone is not in the recording")
        else:
            first = int(loud[0])
            silent = np.nonzero(rms[first:] < 1000)[0]
            print(f"tone_starts_seconds {first / 100:.2f}")
            print(f"silent_10ms_windows_after_start {len(silent)}")
            if len(silent):
                print(f"first_silent_window_seconds {(first + int(silent[0])) / 100:.2f}")
                problems.append(f"{len(silent)} silent 10 ms windows after the tone began")
            body = s[first * step:]
            crossings = np.count_nonzero(np.diff(np.signbit(body)))
            heard = crossings / 2 / (len(body) / rate) if len(body) else 0
            print(f"hertz {heard:.1f}")
            if abs(heard - hertz) > hertz * 0.02:
                problems.append(f"the tone is at {heard:.1f} Hz, not {hertz}")
            print(f"peak {int(np.abs(body).max())}")
    for p in problems:
        print(f"problem {p}")
    return 1 if problems else 0


def counter(path):
    data, problems = sizes(path)
    frames = data // 4
    mm = np.memmap(path, dtype="<u2", mode="r", offset=44, shape=(frames * 2,))
    chunk = 1 << 24
    bad = 0
    first_bad = -1
    for at in range(0, frames, chunk):
        n = min(chunk, frames - at)
        part = mm[2 * at: 2 * (at + n)].reshape(n, 2).astype(np.uint64)
        got = part[:, 0] | (part[:, 1] << np.uint64(16))
        want = np.arange(at, at + n, dtype=np.uint64)
        wrong = np.nonzero(got != want)[0]
        if len(wrong) and first_bad < 0:
            first_bad = at + int(wrong[0])
        bad += len(wrong)
    print(f"frames {frames}")
    print(f"frames_out_of_place {bad}")
    if bad:
        problems.append(f"{bad} frames out of place, the first at {first_bad}")
    for p in problems:
        print(f"problem {p}")
    return 1 if problems else 0


def main():
    args = sys.argv[1:]
    if len(args) >= 2 and args[0] == "tone":
        hertz = float(args[args.index("--hertz") + 1]) if "--hertz" in args else 440.0
        return tone(args[1], hertz, "--partial-ok" in args)
    if len(args) == 2 and args[0] == "counter":
        return counter(args[1])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
