#!/usr/bin/env python3
"""Writes the seed corpora of the image fuzzers: small valid files of every format the loader
reads, made by ImageMagick from one test pattern, and GPU texture headers built by hand.
image_loader_fuzzer inputs start with the index of their suffix in SUFFIXES (the fuzzer's table);
image_codec_fuzzer inputs are plain TGA and PSD files. Inputs that once hung or exhausted a reader
(tests/data/mng) join the loader's seeds."""
import gzip
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib
from pathlib import Path

SUFFIXES = ['tga', 'psd', 'png', 'webp', 'pkm', 'ktx', 'ktx2', 'zktx', 'pvr', 'pvr.ccz', 'pvr.gz',
            'pvrtc', 'dds', 'basis', 'astc', 'jpg', 'jpeg', 'bmp', 'gif', 'ico', 'cur', 'pbm', 'pgm',
            'ppm', 'xbm', 'xpm', 'svg', 'svgz', 'tif', 'tiff', 'icns', 'wbmp', 'mng']

# (file name, ImageMagick options); the name's suffix picks the writer.
MAGICK = [
    ('rgba.tga', []), ('rgb.tga', ['-alpha', 'off']), ('rle.tga', ['-compress', 'RLE']),
    ('grey.tga', ['-colorspace', 'Gray', '-type', 'Grayscale']), ('mapped.tga', ['-type', 'Palette', '-alpha', 'off']),
    ('rle-mapped.tga', ['-type', 'Palette', '-alpha', 'off', '-compress', 'RLE']),
    ('rgba.psd', ['-compress', 'None']), ('rle.psd', ['-compress', 'RLE']), ('rgb.psd', ['-alpha', 'off']),
    ('grey.psd', ['-colorspace', 'Gray', '-type', 'Grayscale']), ('deep.psd', ['-alpha', 'off', '-depth', '16']),
    ('mapped.psd', ['-type', 'Palette', '-alpha', 'off']),
    ('a.png', []), ('grey.png', ['-colorspace', 'Gray']), ('a.webp', ['-define', 'webp:lossless=true']),
    ('lossy.webp', ['-quality', '50']), ('a.jpg', []), ('a.jpeg', ['-interlace', 'Plane']), ('a.bmp', []),
    ('a.gif', []), ('a.ico', []), ('a.pbm', []), ('a.pgm', []), ('a.ppm', []), ('a.xbm', []), ('a.xpm', []),
    ('a.tif', ['-compress', 'LZW']), ('a.tiff', []), ('a.wbmp', []), ('a.mng', []),
]

REGRESSIONS = Path(__file__).resolve().parent.parent / 'tests' / 'data' / 'mng'

SVG = b'<svg xmlns="http://www.w3.org/2000/svg" width="8" height="6"><rect width="4" height="3" fill="red"/></svg>'


def gpu_files():
    pkm = b'PKM 10' + struct.pack('>HHHHH', 0, 8, 8, 5, 6) + bytes(32)
    astc = struct.pack('<I', 0x5CA1AB13) + bytes([4, 4, 1]) + b'\x08\x00\x00\x06\x00\x00\x01\x00\x00' + bytes(32)
    ktx = (b'\xabKTX 11\xbb\r\n\x1a\n' + struct.pack('<13I', 0x04030201, 0x1401, 1, 0x1908, 0x1908, 0x8058, 2, 2, 0, 0, 1, 1, 0)
           + struct.pack('<I', 16) + bytes(16))
    ktx2 = b'\xabKTX 20\xbb\r\n\x1a\n' + struct.pack('<9I', 37, 1, 2, 2, 0, 0, 1, 1, 0) + bytes(64)
    dds = b'DDS ' + struct.pack('<7I', 124, 0x100F, 2, 2, 8, 0, 1) + bytes(44) + struct.pack('<8I', 32, 0x41, 0, 32, 0xff0000, 0xff00, 0xff, 0xff000000) + bytes(20) + bytes(16)
    pvr = struct.pack('<IIQIIIIIIII', 0x03525650, 0, 0x0808080861626772, 0, 0, 2, 2, 1, 1, 1, 1) + struct.pack('<I', 0) + bytes(16)
    basis = b'sB' + bytes(80)
    return [('a.pkm', pkm), ('a.astc', astc), ('a.ktx', ktx), ('a.ktx2', ktx2),
            ('a.zktx', gzip.compress(struct.pack('>I', len(ktx)) + ktx)), ('a.dds', dds), ('a.pvr', pvr),
            ('a.pvrtc', pvr), ('a.pvr.gz', gzip.compress(pvr)),
            ('a.pvr.ccz', b'CCZ!' + struct.pack('>HHI', 0, 1, len(pvr)) + zlib.compress(pvr)), ('a.basis', basis),
            ('a.svg', SVG), ('a.svgz', gzip.compress(SVG))]


def suffix_of(name):
    for suffix in sorted(SUFFIXES, key=len, reverse=True):
        if name.endswith('.' + suffix):
            return suffix
    raise ValueError(name)


def main(folder):
    folder = Path(folder)
    loader = folder / 'image_loader_fuzzer'
    codec = folder / 'image_codec_fuzzer'
    for target in (loader, codec):
        shutil.rmtree(target, ignore_errors=True)
        target.mkdir(parents=True)
    files = gpu_files()
    with tempfile.TemporaryDirectory() as work:
        # A small pattern with transparency: a gradient with a transparent corner.
        source = Path(work) / 'source.png'
        subprocess.run(['convert', '-size', '8x6', 'gradient:red-blue', '-alpha', 'set', '-region', '3x2+0+0',
                        '-alpha', 'transparent', str(source)], check=True)
        for name, options in MAGICK:
            path = Path(work) / name
            subprocess.run(['convert', str(source)] + options + [str(path)], check=True)
            files.append((name, path.read_bytes()))
    files += [(path.name, path.read_bytes()) for path in sorted(REGRESSIONS.glob('*.mng'))]
    for name, data in files:
        (loader / name).write_bytes(bytes([SUFFIXES.index(suffix_of(name))]) + data)
        if name.endswith(('.tga', '.psd')):
            (codec / name).write_bytes(data)


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent / 'corpus')
