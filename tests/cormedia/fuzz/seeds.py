# Writes a few valid WAV and MPEG seeds into the folder given.
import math, os, struct, sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)

def wav(name, tag, ch, rate, bits, frames, ext=False):
    block = ch * ((bits + 7) // 8)
    fmt = struct.pack('<HHIIHH', 0xFFFE if ext else tag, ch, rate, rate * block, block, bits)
    if ext:
        fmt += struct.pack('<HHI', 22, bits, 0x3F if ch == 6 else 3) + struct.pack('<I', tag) + \
            bytes.fromhex('000010008000 00aa00389b71'.replace(' ', ''))
    data = bytes((i * 37) & 0xFF for i in range(frames * block))
    body = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt + b'data' + struct.pack('<I', len(data)) + data
    open(os.path.join(out, name), 'wb').write(b'RIFF' + struct.pack('<I', len(body)) + body)

wav('pcm16.wav', 1, 2, 44100, 16, 64)
wav('pcm8.wav', 1, 1, 8000, 8, 64)
wav('float.wav', 3, 2, 48000, 32, 32)
wav('ext6.wav', 1, 6, 48000, 24, 16, ext=True)
# Three MPEG-1 Layer III frames at 128 kbit/s, 44.1 kHz (417 bytes each).
frame = bytes([0xFF, 0xFB, 0x90, 0x64]) + bytes(413)
open(os.path.join(out, 'three.mp3'), 'wb').write(b'ID3\x03\x00\x00\x00\x00\x00\x00' + frame * 3)

# An AVI with one audio stream and three MPEG frames in its movi list.
def chunk(cid, body):
    return cid + struct.pack('<I', len(body)) + body + (b'\0' if len(body) & 1 else b'')
strl = b'strl' + chunk(b'strh', b'auds' + bytes(52))
hdrl = b'hdrl' + chunk(b'LIST', strl)
movi = b'movi' + b''.join(chunk(b'00wb', frame) for _ in range(3))
avi = b'AVI ' + chunk(b'LIST', hdrl) + chunk(b'LIST', movi)
open(os.path.join(out, 'mp3.avi'), 'wb').write(b'RIFF' + struct.pack('<I', len(avi)) + avi)
