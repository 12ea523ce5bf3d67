#!/usr/bin/env python3
"""Builds media files of the kinds whose length readers get wrong: ADPCM AVIs
cut or with damaged chunk sizes (with and without an index, OpenDML too),
'movi' lists without a size, an OpenDML first form whose size takes in its
extension, damaged ADPCM blocks, MP3s with a stale Info count, bare frame
headers, streams joined by a large tag, a VBRI frame, zero padding before the
audio, a lone sync word, and WAVs with wrong or missing sizes and fields.

    classes.py OUTDIR       writes every file into OUTDIR and prints the names

Each file starts from what ffmpeg writes and is changed here byte by byte;
the cormedia tests compare the library with ffmpeg's decode of each (or of
the file in OUTDIR/ref of the same name: the same audio in a form that does
not mislead ffmpeg), and the fuzzer takes them as seeds."""
import os, struct, subprocess, sys

FFMPEG = '/usr/bin/ffmpeg'


def ffmpeg(args, out):
    subprocess.run([FFMPEG, '-nostdin', '-y', '-loglevel', 'error'] + args.split() + [out], check=True)
    with open(out, 'rb') as f:
        return f.read()


def chunk(cid, body):
    return cid + struct.pack('<I', len(body)) + body + (b'\0' if len(body) & 1 else b'')


def riff_chunks(b, pos, end):
    """(id, header offset, body) of each chunk in [pos, end)."""
    out = []
    while pos + 8 <= end:
        size = struct.unpack_from('<I', b, pos + 4)[0]
        out.append((b[pos:pos + 4], pos, b[pos + 8:pos + 8 + size]))
        pos += 8 + size + (size & 1)
    return out


class Avi:
    """An audio-only AVI from ffmpeg taken apart: its header list and the
    payloads of its audio chunks."""

    def __init__(self, data):
        top = riff_chunks(data, 12, len(data))
        self.hdrl = next(b for c, _, b in top if c == b'LIST' and b[:4] == b'hdrl')
        movi = next(b for c, _, b in top if c == b'LIST' and b[:4] == b'movi')
        self.payloads = [b for c, _, b in riff_chunks(movi, 4, len(movi)) if c == b'01wb' or c == b'00wb']
        self.cid = next(c for c, _, b in riff_chunks(movi, 4, len(movi)))

    def grouped(self, n):
        """Payloads of n blocks a chunk."""
        p = self.payloads
        return [b''.join(p[i:i + n]) for i in range(0, len(p), n)]

    def movi(self, payloads):
        """The body of a 'movi' list and, for each payload, its chunk's offset in that body."""
        body, offsets = bytearray(b'movi'), []
        for p in payloads:
            offsets.append(len(body))
            body += chunk(self.cid, p)
        return body, offsets

    def build(self, payloads, index=True, damage=None, movi_size=None, split=None, span=False):
        """damage: (chunk number, size written into its header); split: the
        chunks from this number on go into a RIFF 'AVIX' form; span: the
        first form's size takes in that form."""
        first, second = (payloads[:split], payloads[split:]) if split else (payloads, [])
        movi, offsets = self.movi(first)
        if damage and damage[0] < len(first):
            struct.pack_into('<I', movi, offsets[damage[0]] + 4, damage[1])
        idx = b''.join(self.cid + struct.pack('<III', 0x10, o, len(p)) for o, p in zip(offsets, first))
        form = chunk(b'LIST', self.hdrl) + b'LIST' + struct.pack('<I', len(movi) if movi_size is None else movi_size)
        form += bytes(movi) + (chunk(b'idx1', idx) if index else b'')
        ext = b''
        if second:
            movi2, offsets2 = self.movi(second)
            if damage and damage[0] >= len(first):
                struct.pack_into('<I', movi2, offsets2[damage[0] - len(first)] + 4, damage[1])
            ext = chunk(b'RIFF', b'AVIX' + chunk(b'LIST', bytes(movi2)))
        size = 4 + len(form) + (len(ext) if span else 0)
        return b'RIFF' + struct.pack('<I', size) + b'AVI ' + form + ext


def id3v2(size):
    s = size - 10
    syncsafe = bytes([(s >> 21) & 0x7F, (s >> 14) & 0x7F, (s >> 7) & 0x7F, s & 0x7F])
    return b'ID3\x03\x00\x00' + syncsafe + b'\0' * s


def mp3_frames(b):
    """Offsets of the frames of a plain MPEG-1 Layer III file with no tag."""
    rates = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]
    pos, out = 0, []
    while pos + 4 <= len(b) and b[pos] == 0xFF:
        br, sr, pad = b[pos + 2] >> 4, (b[pos + 2] >> 2) & 3, (b[pos + 2] >> 1) & 1
        out.append(pos)
        pos += 144000 * rates[br] // [44100, 48000, 32000][sr] + pad
    return out


def build(folder):
    os.makedirs(folder, exist_ok=True)
    tmp = os.path.join(folder, 'base')
    os.makedirs(tmp, exist_ok=True)
    made, refs = {}, {}  # refs: what ffmpeg decodes to the same audio, where the file itself misleads it
    tone = '-f lavfi -i sine=440:sample_rate=22050 -t 1'

    ms = Avi(ffmpeg(tone + ' -c:a adpcm_ms', os.path.join(tmp, 'ms.avi')))
    ima = Avi(ffmpeg(tone + ' -ac 2 -c:a adpcm_ima_wav', os.path.join(tmp, 'ima.avi')))
    four = ms.grouped(4)  # chunks of four blocks, as interleaving writers make them
    whole = ms.build(four, index=False)
    # Cut inside the third block of the second chunk.
    made['avi_ms_cut_inside_chunk.avi'] = whole[:len(whole) - len(four[-1]) - 8 - 1024 - 300]
    ima_whole = ima.build(ima.grouped(3), index=False)
    made['avi_ima_cut_inside_block.avi'] = ima_whole[:len(ima_whole) - 700]
    made['avi_ms_size_ffffffff_no_index.avi'] = ms.build(four, index=False, damage=(1, 0xFFFFFFFF))
    made['avi_ms_size_ffffffff_index.avi'] = ms.build(four, index=True, damage=(0, 0xFFFFFFFF))
    refs['avi_ms_size_ffffffff_index.avi'] = ms.build(four, index=True)  # the index still holds the chunk
    made['avi_ms_size_short_no_index.avi'] = ms.build(four, index=False, damage=(1, 16))
    made['avi_odml_size_ffffffff.avi'] = ms.build(ms.payloads, index=False, split=5, damage=(7, 0xFFFFFFFF))
    made['avi_movi_size0_index.avi'] = ms.build(ms.payloads, movi_size=0)
    made['avi_movi_size4_index.avi'] = ms.build(ms.payloads, movi_size=4)
    made['avi_odml_first_form_spans.avi'] = ms.build(ms.payloads, index=False, split=5, span=True)

    wav = bytearray(ffmpeg(tone + ' -c:a adpcm_ms', os.path.join(tmp, 'ms.wav')))
    data, align = wav.find(b'data') + 8, struct.unpack_from('<H', wav, 12 + 8 + 12)[0]
    wav[data + 3 * align] = 7  # the predictor of block 3: past the seven coefficients
    made['wav_ms_predictor_out_of_range.wav'] = bytes(wav)
    for at in range(data, len(wav) - 7, align):
        wav[at] = 7
    made['wav_ms_every_predictor_out_of_range.wav'] = bytes(wav)

    # MP3: mono, 44.1 kHz, CBR, with an Info frame whose byte count is the file's.
    lame = '-f lavfi -i sine=440:sample_rate=44100 -t 1 -ac 1 -c:a libmp3lame -b:a 64k -id3v2_version 0'
    mono = ffmpeg(lame, os.path.join(tmp, 'mono.mp3'))
    plain = ffmpeg(lame + ' -write_xing 0', os.path.join(tmp, 'plain.mp3'))
    frames = mp3_frames(plain)
    # The Info frame and 12 frames of mono, then stereo frames; the Info
    # frame's byte count is the file's. A session delivers one format: the
    # audio is the mono part.
    stereo = ffmpeg(lame.replace('-ac 1', '-ac 2').replace('64k', '32k') + ' -write_xing 0',
                    os.path.join(tmp, 'stereo.mp3'))
    head = mono[:mp3_frames(mono)[13]]
    switched = bytearray(head + stereo)
    x = switched.find(b'Info')
    struct.pack_into('>I', switched, x + 12, len(switched))
    made['mp3_info_count_mode_switch.mp3'] = bytes(switched)
    refs['mp3_info_count_mode_switch.mp3'] = head
    made['mp3_bare_frame_headers.mp3'] = bytes.fromhex('ffe318c4') * 100
    made['mp3_joined_by_20k_id3v2.mp3'] = mono + id3v2(20000) + mono
    vbri = bytearray(plain[frames[0]:frames[1]])
    vbri[4:] = bytes(len(vbri) - 4)
    vbri[36:54] = b'VBRI' + struct.pack('>HHHII', 1, 576, 75, len(plain) + len(vbri), len(frames) + 1)
    made['mp3_vbri_frame.mp3'] = bytes(vbri) + plain
    refs['mp3_vbri_frame.mp3'] = plain
    made['mp3_200k_zeros_before.mp3'] = bytes(200 * 1024) + mono
    refs['mp3_200k_zeros_before.mp3'] = mono  # ffmpeg takes the Info frame for audio after the zeros
    # Text ending in one frame header whose frame ends with the file: no MPEG stream.
    lone = bytearray(b'plain text, no audio. ' * 40)
    lone += bytes.fromhex('fffb9064') + bytes(417 - 4)
    made['mpeg_lone_sync_at_end.dat'] = bytes(lone)

    # WAV
    pcm = ffmpeg('-f lavfi -i sine=440:sample_rate=8000 -t 1 -c:a pcm_s16le -bitexact', os.path.join(tmp, 'pcm.wav'))
    fmt = next(b for c, _, b in riff_chunks(pcm, 12, len(pcm)) if c == b'fmt ')
    samples = next(b for c, _, b in riff_chunks(pcm, 12, len(pcm)) if c == b'data')

    def wave(fmt_body, data_body, riff=None, before=b''):
        body = b'WAVE' + chunk(b'fmt ', fmt_body) + before + chunk(b'data', data_body)
        return b'RIFF' + struct.pack('<I', len(body) if riff is None else riff) + body

    made['wav_riff_size_short_of_data.wav'] = wave(fmt, samples, riff=8000)
    made['wav_riff_size_short_of_fmt.wav'] = wave(fmt, samples, riff=20)
    made['wav_5000_empty_chunks.wav'] = wave(fmt, samples, before=chunk(b'JUNK', b'') * 5000)
    align0 = bytearray(fmt)
    struct.pack_into('<H', align0, 12, 0)
    made['wav_pcm_block_align_0.wav'] = wave(bytes(align0), samples)
    for name, codec, channels in (('ms', 'adpcm_ms', 1), ('ima', 'adpcm_ima_wav', 2)):
        w = ffmpeg(tone + ' -ac %d -c:a %s' % (channels, codec), os.path.join(tmp, name + '.wav'))
        f = bytearray(next(b for c, _, b in riff_chunks(w, 12, len(w)) if c == b'fmt '))
        struct.pack_into('<H', f, 18, 0)  # samples per block
        made['wav_%s_samples_per_block_0.wav' % name] = wave(bytes(f), next(
            b for c, _, b in riff_chunks(w, 12, len(w)) if c == b'data'))

    os.makedirs(os.path.join(folder, 'ref'), exist_ok=True)
    for name, b in list(made.items()) + [('ref/' + n, b) for n, b in refs.items()]:
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(b)
    return [os.path.join(folder, n) for n in made]


if __name__ == '__main__':
    for path in build(sys.argv[1]):
        print(os.path.basename(path))
