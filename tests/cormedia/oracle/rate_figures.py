#!/usr/bin/env python3
"""Figures of a sample-rate conversion, measured on the files alone.

    rate_figures.py alias IN OUT        output level against the input's, dB
                                        (for a tone the output must not hold)
    rate_figures.py snr IN OUT HZ       signal to noise of a sine at HZ, dB
    rate_figures.py band IN OUT LO HI   output power in LO..HI Hz against the
                                        input's in the same band, dB
    rate_figures.py flat IN OUT HZ...   for tones at whole HZ: worst gain
                                        deviation (dB) and worst time shift
                                        (output frames) of any of them

IN and OUT are WAV files (PCM or IEEE float, any rate); the first channel is
measured, leaving out the first and last quarter second, where the converter
meets the silence around the audio. Prints one line of numbers.
"""
import struct
import sys

import numpy as np


def read_wav(path):
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise SystemExit(f"{path}: not a WAV")
    at, fmt, samples = 12, None, None
    while at + 8 <= len(data):
        cid, size = data[at:at + 4], struct.unpack_from("<I", data, at + 4)[0]
        body = data[at + 8:at + 8 + size]
        if cid == b"fmt ":
            tag, channels, rate = struct.unpack_from("<HHI", body)
            bits = struct.unpack_from("<H", body, 14)[0]
            if tag == 0xFFFE:
                tag = struct.unpack_from("<H", body, 24)[0]
            fmt = (tag, channels, rate, bits)
        elif cid == b"data":
            samples = body
        at += 8 + size + (size & 1)
    tag, channels, rate, bits = fmt
    if tag == 3:
        x = np.frombuffer(samples, dtype="<f4" if bits == 32 else "<f8").astype(np.float64)
    elif bits == 16:
        x = np.frombuffer(samples, dtype="<i2") / 32768.0
    elif bits == 32:
        x = np.frombuffer(samples, dtype="<i4") / 2147483648.0
    else:
        raise SystemExit(f"{path}: {bits}-bit PCM not handled")
    x = x[: len(x) // channels * channels].reshape(-1, channels)[:, 0]
    edge = rate // 4
    return x[edge:len(x) - edge], rate, edge


def db(p):
    return 10 * np.log10(max(p, 1e-30))


def sine_fit(x, rate, hz, first):
    """Least-squares amplitude, phase (relative to frame 0 of the file) and
    the residual of a sine at hz plus DC."""
    n = np.arange(len(x)) + first
    w = 2 * np.pi * hz / rate * n
    a = np.column_stack([np.cos(w), np.sin(w), np.ones(len(x))])
    coef, *_ = np.linalg.lstsq(a, x, rcond=None)
    resid = x - a @ coef
    return np.hypot(coef[0], coef[1]), np.arctan2(-coef[1], coef[0]), resid


def band_power(x, rate, lo, hi):
    """Mean power per Hz in lo..hi, Welch average of Hann-windowed 0.1 s pieces."""
    seg = rate // 10
    win = np.hanning(seg)
    pieces = [x[i:i + seg] * win for i in range(0, len(x) - seg + 1, seg // 2)]
    spec = np.mean([np.abs(np.fft.rfft(p)) ** 2 for p in pieces], axis=0) / (rate * np.sum(win ** 2))
    f = np.fft.rfftfreq(seg, 1 / rate)
    sel = (f >= lo) & (f <= hi)
    return np.mean(spec[sel])


def main(argv):
    mode, (x, xr, xe), (y, yr, ye) = argv[1], read_wav(argv[2]), read_wav(argv[3])
    args = [float(a) for a in argv[4:]]
    if mode == "alias":
        print(f"{db(np.mean(y ** 2)) - db(np.mean(x ** 2)):.2f}")
    elif mode == "snr":
        amp, _, resid = sine_fit(y, yr, args[0], ye)
        print(f"{db(amp ** 2 / 2) - db(np.mean(resid ** 2)):.2f}")
    elif mode == "band":
        print(f"{db(band_power(y, yr, *args)) - db(band_power(x, xr, *args)):.2f}")
    elif mode == "flat":
        worst_gain, worst_shift = 0.0, 0.0
        for hz in args:
            ai, pi, _ = sine_fit(x, xr, hz, xe)
            ao, po, _ = sine_fit(y, yr, hz, ye)
            gain = 20 * np.log10(ao / ai)
            dphi = (po - pi + np.pi) % (2 * np.pi) - np.pi
            shift = dphi / (2 * np.pi * hz) * yr  # output frames the tone arrives late
            worst_gain = gain if abs(gain) > abs(worst_gain) else worst_gain
            worst_shift = shift if abs(shift) > abs(worst_shift) else worst_shift
        print(f"{worst_gain:.4f} {worst_shift:.4f}")
    else:
        raise SystemExit(f"unknown mode {mode}")


if __name__ == "__main__":
    main(sys.argv)
