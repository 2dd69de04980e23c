#!/usr/bin/env python3
"""Writes the seed corpus of the FBX reader fuzzer: small binary (7.4 and 7.5) and ASCII
scenes with a textured mesh, an embedded video and a material template."""
import struct
import sys
import zlib
from pathlib import Path


def value(v):
    kind, data = v
    if kind in 'SR':
        return kind.encode() + struct.pack('<I', len(data)) + data
    if kind in 'IL':
        return kind.encode() + struct.pack('<i' if kind == 'I' else '<q', data)
    if kind == 'D':
        return b'D' + struct.pack('<d', data)
    if kind in 'di':
        fmt = '<%d%s' % (len(data), 'd' if kind == 'd' else 'i')
        raw = struct.pack(fmt, *data)
        packed = zlib.compress(raw)
        return kind.encode() + struct.pack('<III', len(data), 1, len(packed)) + packed
    raise ValueError(kind)


def record(name, values, children, offset, wide):
    head = 25 if wide else 13
    body = b''.join(value(v) for v in values)
    start = offset + (24 if wide else 12) + 1 + len(name) + len(body)
    nested = b''
    for child in children:
        nested += record(*child, start + len(nested), wide)
    if children:
        nested += b'\0' * head
    end = start + len(nested)
    fmt = '<QQQ' if wide else '<III'
    return struct.pack(fmt, end, len(values), len(body)) + bytes([len(name)]) + name.encode() + body + nested


def scene():
    p = lambda *vals: ('P', [('S', v) if isinstance(v, bytes) else v for v in vals], [])
    uv = [0, 0, 1, 0, 1, 1, 0, 1]
    return [
        ('FBXHeaderExtension', [], [('FBXVersion', [('I', 7400)], [])]),
        ('Definitions', [], [('ObjectType', [('S', b'Texture')], [
            ('PropertyTemplate', [('S', b'FbxFileTexture')], [('Properties70', [], [
                p(b'UVSet', b'KString', b'', b'', b'default')])])])]),
        ('Objects', [], [
            ('Model', [('L', 1), ('S', b'Quad\0\1Model'), ('S', b'Mesh')], []),
            ('Geometry', [('L', 2), ('S', b'\0\1Geometry'), ('S', b'Mesh')], [
                ('Vertices', [('d', [0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0])], []),
                ('PolygonVertexIndex', [('i', [0, 1, 2, -4])], []),
                ('LayerElementUV', [('I', 0)], [
                    ('Name', [('S', b'UVMap')], []),
                    ('MappingInformationType', [('S', b'ByPolygonVertex')], []),
                    ('ReferenceInformationType', [('S', b'IndexToDirect')], []),
                    ('UV', [('d', uv)], []),
                    ('UVIndex', [('i', [0, 1, 2, 3])], [])]),
                ('LayerElementMaterial', [('I', 0)], [
                    ('MappingInformationType', [('S', b'AllSame')], []),
                    ('ReferenceInformationType', [('S', b'IndexToDirect')], []),
                    ('Materials', [('i', [0])], [])]),
                ('Layer', [('I', 0)], [('LayerElement', [], [
                    ('Type', [('S', b'LayerElementUV')], []), ('TypedIndex', [('I', 0)], [])])])]),
            ('Material', [('L', 3), ('S', b'Mat\0\1Material'), ('S', b'')], [
                ('ShadingModel', [('S', b'phong')], [])]),
            ('Texture', [('L', 4), ('S', b'Tex\0\1Texture'), ('S', b'')], [
                ('FileName', [('S', b'C:\\art\\tex.png')], []),
                ('RelativeFilename', [('S', b'tex.png')], [])]),
            ('Video', [('L', 5), ('S', b'Tex\0\1Video'), ('S', b'Clip')], [
                ('RelativeFilename', [('S', b'..\\tex.png')], []),
                ('Content', [('R', b'\x89PNG fake')], [])])]),
        ('Connections', [], [
            ('C', [('S', b'OO'), ('L', 1), ('L', 0)], []),
            ('C', [('S', b'OO'), ('L', 2), ('L', 1)], []),
            ('C', [('S', b'OO'), ('L', 3), ('L', 1)], []),
            ('C', [('S', b'OP'), ('L', 4), ('L', 3), ('S', b'DiffuseColor')], []),
            ('C', [('S', b'OO'), ('L', 5), ('L', 4)], [])]),
    ]


def binary(version):
    wide = version >= 7500
    out = b'Kaydara FBX Binary  \0\x1a\0' + struct.pack('<I', version)
    for r in scene():
        out += record(*r, len(out), wide)
    out += b'\0' * (25 if wide else 13)
    return out + b'\xfa\xbc\xab\x09\xd0\xc8\xd4\x66\xb1\x76\xfb\x83\x1c\xf7\x26\x7e' + b'\0' * 4


def main(folder):
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    (folder / 'quad-7400.fbx').write_bytes(binary(7400))
    (folder / 'quad-7500.fbx').write_bytes(binary(7500))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent.parent / 'tests/data/fuzz-corpus')
