# Writes seeds for one fuzz target into a folder: python3 seeds.py TARGET OUT.
# Pictures come from ImageMagick and media from sox and ffmpeg when they are
# installed; everything else is built here.
import os, shutil, struct, subprocess, sys, zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def run(*args):
    try:
        subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        return True
    except (OSError, subprocess.SubprocessError):
        return False


def media(out):
    subprocess.run([sys.executable, os.path.join(HERE, '..', 'cormedia', 'fuzz', 'seeds.py'), out], check=True)
    for name, args in [('sox_adpcm.wav', ['-e', 'ms-adpcm']), ('sox_ima.wav', ['-e', 'ima-adpcm']),
                       ('sox_alaw.wav', ['-e', 'a-law']), ('sox_float.wav', ['-e', 'floating-point', '-b', '32'])]:
        run('sox', '-n', '-r', '8000', '-c', '1', *args, os.path.join(out, name), 'synth', '0.05', 'sine', '440')
    for name, args in [('ff.mp3', ['-c:a', 'libmp3lame', '-b:a', '32k']), ('ff.mp2', ['-c:a', 'mp2', '-b:a', '64k'])]:
        run('ffmpeg', '-v', 'quiet', '-y', '-f', 'lavfi', '-i', 'sine=d=0.1:r=22050', *args, os.path.join(out, name))
    run('ffmpeg', '-v', 'quiet', '-y', '-f', 'lavfi', '-i', 'sine=d=0.1:r=8000', '-c:a', 'adpcm_ms',
        os.path.join(out, 'ff_adpcm.avi'))


def utf16z(text):
    return text.encode('utf-16-le') + b'\0\0'


def sz_or_ord(value):
    return struct.pack('<HH', 0xFFFF, value) if isinstance(value, int) else utf16z(value)


def dialog_template(extended, items, font=None, title='Voice test', geometry=(0, 0, 300, 200)):
    style = 0x80C80000 | (0x40 if font else 0)
    if extended:
        head = struct.pack('<HHIIIH4h', 1, 0xFFFF, 0, 0, style, len(items), *geometry)
    else:
        head = struct.pack('<IIH4h', style, 0, len(items), *geometry)
    head += sz_or_ord('') + sz_or_ord('') + sz_or_ord(title)
    if font:
        head += struct.pack('<HHBB', 8, 400, 0, 1) if extended else struct.pack('<H', 8)
        head += utf16z(font)
    for i, (cls, text, extra) in enumerate(items):
        head += b'\0' * (-len(head) % 4)
        x, y, cx, cy, cid = 10 + i * 4, 20 + i * 16, 50, 14, 1000 + i
        if extended:
            head += struct.pack('<IIIhhhhI', 0, 0, 0x50010000, x, y, cx, cy, cid)
        else:
            head += struct.pack('<IIhhhhH', 0x50010000, 0, x, y, cx, cy, cid)
        head += sz_or_ord(cls) + sz_or_ord(text) + struct.pack('<H', len(extra)) + extra
    return head


def dialog(out):
    items = [(0x80, 'OK', b''), ('TimeCodeControl', '', b''), (0x82, 0x7F, b'\x01\x02\x03'), (0x81, 'Volume', b'')]
    for name, data in [('classic.dlg', dialog_template(False, items[:2])),
                       ('classic_font.dlg', dialog_template(False, items, font='MS Shell Dlg')),
                       ('ex.dlg', dialog_template(True, items[:2])),
                       ('ex_font.dlg', dialog_template(True, items, font='Tahoma')),
                       ('empty.dlg', dialog_template(False, [], title='')),
                       ('negative.dlg', dialog_template(True, items[:1], geometry=(-5, -7, 32767, -1)))]:
        open(os.path.join(out, name), 'wb').write(data)


def handover(out):
    samples = {
        'lastdata.txt': '2\n-1\n1\n0\nabc\n 7x\n+3\n-\n99999999999999999999\n-99999999999999999999\n2147483647\n',
        'paths.txt': 'C:\\Music\\song.CYM\nC:\\Music\\song.cym\n\\\\server\\share\\clip.wav\n\\\\\\x\nsong.mp3\n'
                     'C:/x.y/z\nC:\\dir.d\\file\nD:name.CYM\n..\\up.wav\n.CYM\n',
    }
    for name, text in samples.items():
        open(os.path.join(out, name), 'w', newline='').write(text)


def png_chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))


def picture(out):
    for name, args in [('rgb24.bmp', ['-type', 'TrueColor', 'BMP3:']), ('pal8.bmp', ['-type', 'Palette', 'BMP3:']),
                       ('bw.bmp', ['-type', 'Bilevel', 'BMP3:']), ('v5.bmp', ['-type', 'TrueColorAlpha', 'BMP:']),
                       ('rgb.png', ['PNG24:']), ('pal.png', ['PNG8:']), ('gray.png', ['-type', 'Grayscale', 'PNG:']),
                       ('rgba.png', ['-alpha', 'on', 'PNG32:']), ('still.jpg', ['JPEG:']),
                       ('prog.jpg', ['-interlace', 'Plane', 'JPEG:']), ('still.gif', ['GIF:']),
                       ('intel.tif', ['-endian', 'LSB', 'TIFF:']), ('motorola.tif', ['-endian', 'MSB', 'TIFF:'])]:
        fmt = args[-1]
        run('convert', '-size', '9x7', 'gradient:red-blue', *args[:-1], fmt + os.path.join(out, name))
    run('convert', '-delay', '10', '-size', '5x5', 'xc:red', 'xc:blue', 'xc:green', os.path.join(out, 'anim.gif'))
    run('convert', '-size', '5x5', 'xc:red', 'xc:blue', os.path.join(out, 'pages.tif'))
    # A PNG built by hand, with a text chunk between header and data.
    raw = zlib.compress(b''.join(b'\0' + bytes(3 * 4) for _ in range(3)))
    png = b'\x89PNG\r\n\x1a\n' + png_chunk(b'IHDR', struct.pack('>IIBBBBB', 4, 3, 8, 2, 0, 0, 0)) + \
        png_chunk(b'tEXt', b'Comment\0seed') + png_chunk(b'IDAT', raw) + png_chunk(b'IEND', b'')
    open(os.path.join(out, 'hand.png'), 'wb').write(png)
    # An enhanced metafile: its header record and the end record.
    header = struct.pack('<II4i4iIIIIHHIII2i2i', 1, 88, 0, 0, 99, 99, 0, 0, 2540, 2540, 0x464D4520, 0x10000,
                         88 + 20, 2, 0, 0, 0, 0, 0, 1024, 768, 320, 240)
    open(os.path.join(out, 'plain.emf'), 'wb').write(header + struct.pack('<IIIII', 14, 20, 0, 0, 20))


def project(out):
    samples = {
        'plain.upx': 'KORVANE PROJECT 1\r\nkind=upx\r\ntitle=Summer\r\ncanvas=640x480\r\nbackground=1F2E3D\r\n'
                     'picture=a.png\r\npicture=C:\\Pictures\\b.jpg\r\n',
        'comments.tpx': 'KORVANE PROJECT 1\n; a comment\n\nkind=tpx\ncanvas=16x4096\nunknown=kept out\n'
                        'picture=\\\\server\\share\\c.bmp\n',
        'later.upx': 'KORVANE PROJECT 2\ncanvas=64x64\n',
    }
    for name, text in samples.items():
        open(os.path.join(out, name), 'w', newline='').write(text)


TARGETS = {'media': media, 'dialog': dialog, 'handover': handover, 'picture': picture, 'project': project}

if __name__ == '__main__':
    target, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    TARGETS[target](out)
