#!/usr/bin/env python3
"""Fuzzes the shipped cormedia.dll under Wine: mutated and cut WAV, MP3 and
AVI files, made from small seeds that ffmpeg and sox write, are fed one after
another to media_probe.exe (file information, misc data, a plain and a
converting session read through). A file that raises an exception, ends the
process or goes past the time-out is a finding; the process is started again
after it. Run through scripts/fuzz-media, which sets up the Wine prefix.

Prints the figures (files, crashes, hangs, over-reported lengths, reads that
failed inside the reported length) and copies
each finding into <work>/found with a table found.tsv."""
import argparse, os, queue, random, re, shutil, signal, struct, subprocess, sys, threading, time
import classes

SEEDS = [
    # name, command (ffmpeg/sox arguments after the tool); $OUT is the seed file
    ('pcm16.wav', 'ffmpeg -f lavfi -i sine=440:sample_rate=44100 -t 0.4 -ac 2 -c:a pcm_s16le $OUT'),
    ('pcm8.wav', 'ffmpeg -f lavfi -i sine=440:sample_rate=8000 -t 0.4 -c:a pcm_u8 $OUT'),
    ('pcm24.wav', 'ffmpeg -f lavfi -i sine=440:sample_rate=48000 -t 0.3 -ac 2 -c:a pcm_s24le $OUT'),
    ('float.wav', 'ffmpeg -f lavfi -i sine=440:sample_rate=48000 -t 0.3 -c:a pcm_f32le $OUT'),
    ('surround.wav', 'sox -n -r 48000 -b 16 -c 6 $OUT synth 0.2 sine 100 sine 200 sine 300 sine 400 sine 500 sine 600'),
    ('ima.wav', 'ffmpeg -f lavfi -i sine=440:sample_rate=22050 -t 0.5 -ac 2 -c:a adpcm_ima_wav $OUT'),
    ('msadpcm.wav', 'ffmpeg -f lavfi -i sine=440:sample_rate=22050 -t 0.5 -c:a adpcm_ms $OUT'),
    ('alaw.wav', 'ffmpeg -f lavfi -i sine=440:sample_rate=8000 -t 0.5 -c:a pcm_alaw $OUT'),
    ('mulaw.wav', 'sox -n -r 8000 -e mu-law -c 2 $OUT synth 0.5 sine 440'),
    ('gsm.wav', 'sox -n -r 8000 -e gsm-full-rate $OUT synth 0.5 sine 440'),
    ('mp3in.wav', 'ffmpeg -f lavfi -i sine=440:sample_rate=44100 -t 0.5 -c:a libmp3lame -b:a 64k -f wav $OUT'),
    ('mp2in.wav', 'ffmpeg -f lavfi -i sine=440:sample_rate=48000 -t 0.5 -c:a mp2 -b:a 128k -f wav $OUT'),
    ('cbr.mp3', 'ffmpeg -f lavfi -i sine=440:sample_rate=44100 -t 0.6 -ac 2 -c:a libmp3lame -b:a 64k $OUT'),
    ('vbr.mp3', 'ffmpeg -f lavfi -i anoisesrc=d=0.6:a=0.2:r=48000 -c:a libmp3lame -q:a 6 $OUT'),
    ('mono22.mp3', 'ffmpeg -f lavfi -i sine=440:sample_rate=22050 -t 0.6 -c:a libmp3lame -b:a 32k $OUT'),
    ('layer2.mp2', 'ffmpeg -f lavfi -i sine=440:sample_rate=48000 -t 0.6 -c:a mp2 -b:a 96k -f mp2 $OUT'),
    ('pcm.avi', 'ffmpeg -f lavfi -i sine=440:sample_rate=22050 -t 0.5 -c:a pcm_s16le $OUT'),
    ('ima.avi', 'ffmpeg -f lavfi -i sine=440:sample_rate=22050 -t 0.5 -c:a adpcm_ima_wav $OUT'),
    ('msadpcm.avi', 'ffmpeg -f lavfi -i sine=440:sample_rate=22050 -t 0.5 -c:a adpcm_ms $OUT'),
    ('mulaw.avi', 'ffmpeg -f lavfi -i sine=440:sample_rate=8000 -t 0.5 -c:a pcm_mulaw $OUT'),
    ('mp3.avi', 'ffmpeg -f lavfi -i sine=440:sample_rate=44100 -t 0.5 -c:a libmp3lame -b:a 64k $OUT'),
    ('video_pcm.avi', 'ffmpeg -f lavfi -i testsrc=size=32x24:rate=10 -f lavfi -i sine=440:sample_rate=8000 -t 0.5 '
                      '-c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le $OUT'),
    ('video_mp3.avi', 'ffmpeg -f lavfi -i testsrc=size=32x24:rate=10 -f lavfi -i sine=440:sample_rate=22050 -t 0.5 '
                      '-c:v mjpeg -c:a libmp3lame -b:a 32k $OUT'),
]

U8 = [0, 1, 0x7F, 0x80, 0xFF]
U16 = [0, 1, 2, 0x7FFF, 0x8000, 0xFFFF, 0xFFFE, 18, 19, 4096]
U32 = [0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFFF0, 0xFFFFFFF8, 0x10000, 768000, 1000000000]


def make_seeds(folder):
    os.makedirs(folder, exist_ok=True)
    seeds = []
    for name, cmd in SEEDS:
        out = os.path.join(folder, name)
        if not os.path.exists(out):
            tool, args = cmd.split(' ', 1)
            pre = '-nostdin -y -loglevel error ' if tool == 'ffmpeg' else ''
            line = '/usr/bin/%s %s%s' % (tool, pre, args.replace('$OUT', out))
            if subprocess.run(line, shell=True).returncode != 0:
                print('seed failed:', name, file=sys.stderr)
                continue
        seeds.append(out)
    return seeds


def riff_chunks(b):
    """Offsets of the chunk headers of a RIFF file, lists entered."""
    found = []

    def walk(pos, end, depth):
        while pos + 8 <= end and len(found) < 4000:
            cid = b[pos:pos + 4]
            size = struct.unpack_from('<I', b, pos + 4)[0]
            found.append(pos)
            if cid in (b'LIST', b'RIFF') and depth < 4:
                walk(pos + 12, min(pos + 8 + size, end), depth + 1)
            pos += 8 + size + (size & 1)

    if b[:4] == b'RIFF':
        walk(0, len(b), 0)
    return found


def put(b, at, width, value):
    if 0 <= at and at + width <= len(b):
        b[at:at + width] = (value & ((1 << (8 * width)) - 1)).to_bytes(width, 'little')


def mutate(data, rng):
    b = bytearray(data)
    chunks = riff_chunks(bytes(b))
    for _ in range(rng.choice([1, 1, 1, 2, 3])):
        kind = rng.random()
        head = min(len(b), 600)
        at = rng.randrange(head) if rng.random() < 0.7 and head else rng.randrange(max(1, len(b)))
        if kind < 0.25:
            for _ in range(rng.randint(1, 8)):
                i = rng.randrange(len(b))
                b[i] ^= 1 << rng.randrange(8)
        elif kind < 0.45:
            width = rng.choice([1, 2, 4])
            put(b, at, width, rng.choice({1: U8, 2: U16, 4: U32}[width]))
        elif kind < 0.65 and chunks:
            c = rng.choice(chunks)
            put(b, c + 4, 4, rng.choice(U32 + [rng.randrange(1 << 32)]))
        elif kind < 0.78 and chunks:
            c = rng.choice(chunks)  # a field inside a header chunk
            put(b, c + 8 + rng.randrange(0, 40, 2), rng.choice([2, 4]), rng.choice(U16 + U32[:6]))
        elif kind < 0.9:
            del b[rng.randrange(len(b)):]  # cut
            if not b:
                b = bytearray(data[:12])
        else:
            i, n = rng.randrange(len(b)), rng.randint(1, 64)
            if rng.random() < 0.5:
                del b[i:i + n]
            else:
                b[i:i] = b[i:i + n]
    return bytes(b)


def winpath(p):
    return 'Z:' + os.path.abspath(p).replace('/', '\\')


class Probe:
    """media_probe.exe over the list from a given index, lines read on a thread."""

    def __init__(self, exe, listfile, start):
        self.p = subprocess.Popen(['wine', exe, winpath(listfile), str(start)], stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, text=True,
                                  errors='replace', start_new_session=True,
                                  env=dict(os.environ, WINEDLLOVERRIDES='winedbg.exe=d'))  # no crash debugger
        self.lines = queue.Queue()
        threading.Thread(target=self._pump, daemon=True).start()

    def _pump(self):
        for line in self.p.stdout:
            self.lines.put(line.strip())
        self.lines.put(None)

    def kill(self):
        try:
            os.killpg(self.p.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.p.wait()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--build', default=os.environ.get('MELVOX_BUILD', 'build'))
    ap.add_argument('--count', type=int, default=5000)
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--timeout', type=float, default=20.0, help='seconds per file')
    ap.add_argument('--files', help='probe the files of this folder instead (a found/ folder again, say)')
    args = ap.parse_args()
    exe = os.path.join(args.build, 'bin', 'media_probe.exe')
    work = os.path.join(args.build, 'media-fuzz')
    cases = os.path.join(work, 'cases')
    shutil.rmtree(cases, ignore_errors=True)
    os.makedirs(cases)
    seeds = [] if args.files else make_seeds(os.path.join(work, 'seeds'))
    if not args.files:  # the damaged and unusual files the length checks were made for
        seeds += classes.build(os.path.join(work, 'classes'))
    rng = random.Random(args.seed)
    files = []
    if args.files:
        files = [os.path.join(args.files, n) for n in sorted(os.listdir(args.files))
                 if os.path.isfile(os.path.join(args.files, n)) and not n.endswith(('.tsv', '.md'))]
        args.count = 0
    for i in range(args.count):
        seed = rng.choice(seeds)
        path = os.path.join(cases, '%06d_%s' % (i, os.path.basename(seed)))
        with open(seed, 'rb') as f:
            data = f.read()
        with open(path, 'wb') as f:
            f.write(mutate(data, rng))
        files.append(path)
    files += seeds  # the seeds themselves must pass too
    listfile = os.path.join(work, 'list.txt')
    with open(listfile, 'w') as f:
        f.write('\n'.join(winpath(p) for p in files) + '\n')

    findings = []  # (index, what, detail)
    over = failed_reads = 0
    done = 0
    begun = time.time()
    start = 0
    while start < len(files):
        probe = Probe(exe, listfile, start)
        current, recorded, last_end, finished = None, False, start - 1, False
        deadline = time.time() + 60  # Wine's start-up
        while True:
            try:
                line = probe.lines.get(timeout=max(0.1, deadline - time.time()))
            except queue.Empty:
                line = ''
            if line is None:  # the process ended
                break
            if time.time() > deadline and current is not None:
                findings.append((current, 'hang', '> %.0f s' % args.timeout))
                recorded = True
                probe.kill()
                break
            # A codec's messages on stderr may share a line with the probe's.
            found = re.search(r'(BEGIN|END|CRASH|DONE)\b.*', line)
            parts = found.group(0).split() if found else []
            if 'Assertion failed' in line or 'abnormal program termination' in line:
                parts = ['ABORT']
            if not parts:
                continue
            if parts[0] == 'BEGIN':
                current, recorded = int(parts[1]), False
                deadline = time.time() + args.timeout
            elif parts[0] == 'END' and len(parts) >= 5:
                done += 1
                last_end = int(parts[1])
                if 'O' in parts[4]:
                    over += 1
                    findings.append((last_end, 'over-reported', 'result %s, %s frames' % (parts[2], parts[3])))
                if 'R' in parts[4]:
                    failed_reads += 1
                    findings.append((last_end, 'read-failed', 'result %s, %s frames' % (parts[2], parts[3])))
                current = None
                deadline = time.time() + 60
            elif parts[0] == 'ABORT':
                # An abort inside a system DLL: it may wait on a message box, so end it here.
                findings.append((current if current is not None else start, 'crash', line[:120]))
                recorded = True
                probe.kill()
                break
            elif parts[0] == 'CRASH':
                findings.append((int(parts[1]), 'crash', ' '.join(parts[2:])))
                recorded = True
            elif parts[0] == 'DONE':
                finished = True
        probe.p.wait()
        if finished:
            break
        if current is not None:
            if not recorded:
                findings.append((current, 'crash', 'process ended, exit %s' % probe.p.returncode))
            start = current + 1
        else:
            start = last_end + 1 if last_end >= start else start + 1

    found = os.path.join(work, 'found')
    shutil.rmtree(found, ignore_errors=True)
    os.makedirs(found)
    with open(os.path.join(found, 'found.tsv'), 'w') as t:
        for index, what, detail in findings:
            name = os.path.basename(files[index])
            shutil.copy(files[index], os.path.join(found, name))
            t.write('%s\t%s\t%s\n' % (name, what, detail))
    crashes = sum(1 for f in findings if f[1] == 'crash')
    hangs = sum(1 for f in findings if f[1] == 'hang')
    print('media fuzz: %d files (%d mutated, %d seeds), %d probed to the end, %d crashes, %d hangs, '
          '%d over-reported, %d with a failed read, %.0f s'
          % (len(files), args.count, len(seeds), done, crashes, hangs, over, failed_reads, time.time() - begun))
    for index, what, detail in findings[:40]:
        print('  %s: %s %s' % (os.path.basename(files[index]), what, detail))
    return 1 if crashes or hangs or over or failed_reads else 0


if __name__ == '__main__':
    sys.exit(main())
