#!/usr/bin/env python3
"""Writes the seed corpus of the property XML fuzzer: the test document with a property of every
kind, its blob inline (base64 of a qCompress stream) and stored apart (the stream behind a zero
byte), and a few small documents of one kind each."""
import base64
import shutil
import struct
import sys
import zlib
from pathlib import Path


def q_compress(data):
    return struct.pack('>I', len(data)) + zlib.compress(data)


def main(folder):
    folder = Path(folder)
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    document = (Path(__file__).parent.parent / 'tests/data/property_document.xml').read_bytes()
    blob = q_compress(b'hello blob ' * 8)
    inline = base64.b64encode(blob)
    seeds = {
        'document.xml': document,
        'document-datafile.xml': document + b'\0' + blob,
        'blob-inline.xml': b'<orvanta_project><blob>' + inline + b'</blob></orvanta_project>',
        'blob-datafile.xml': b'<orvanta_project><blob datafile="blob-1"/></orvanta_project>\0' + blob,
        'lists.xml': b'<orvanta_project><entries><entry><label>a</label><value>1</value></entry></entries>'
                     b'<names><name>b</name><name>a</name></names><numbers><int>3</int><int>-1</int></numbers>'
                     b'<tags><string>x</string><string/></tags></orvanta_project>',
        'shapes.xml': b'<orvanta_project><area height="4" width="3" x="1" y="2"/><spot radius="0.5" x="1" y="2"/>'
                      b'<outline><point x="0" y="0"/><point x="1.5" y="0"/></outline></orvanta_project>',
        'order.xml': b'<?xml version="1.0" encoding="UTF-8"?>\n<orvanta_project b="2" a="1"><!-- c -->'
                     b'<values><title><![CDATA[<t>]]></title></values></orvanta_project>',
    }
    for name, data in seeds.items():
        (folder / name).write_bytes(data)


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent / 'corpus')
