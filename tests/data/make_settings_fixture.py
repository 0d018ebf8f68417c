#!/usr/bin/env python3
"""Writes settings_cp949.dat: a 1920-byte settings file built by hand from the record
layout (not by the code under test), with CP949 titles and a non-default value in every
field of record 0, and a few values in record 1."""
import struct, sys

def text(s, width):
    b = s.encode('cp949')
    assert len(b) < width
    return b + b'\0' * (width - len(b))

def record(i, port, titles):
    r = b''
    r += struct.pack('<iii', i, port, 7)
    r += struct.pack('<7i', 0, 1, 2, 3, 4, 5, 6)
    r += struct.pack('<7d', 2500.0, 19.5313, 39.0625, 78.125, 156.25, 312.5, 625.0)
    r += struct.pack('<7d', 0.0, 1.5, 1.25, 1.0, 0.5, 2.0, 3.0)       # ConvT1
    r += struct.pack('<7d', 0.0, -0.5, 0.25, 0.0, 1.0, -2.0, 0.125)   # ConvT0
    r += struct.pack('<ddd', 4.98, 1.0012, -0.0031)                  # Vapp, A1, A0
    r += text('D:\\실험\\Data', 80)
    r += struct.pack('<iii', 5, 0, 1)                                 # interval, smoothing, English
    r += struct.pack('<7d', 56, 120.5, 99.9, 56, 56, 56, 1e20)        # HighAlarm
    r += struct.pack('<7d', -100, -10.25, 0.0, -100, -100, -100, -1e-5)  # LowAlarm
    r += struct.pack('<dd', -20.0, 350.0)
    r += text(titles[0], 81) + text(titles[1], 81) + text(titles[2], 81) + text(titles[3], 81)
    for n in range(7):
        r += text(titles[4 + n], 21)
    r += text('B12345', 10) + text('QYXR-4400', 23)
    r += struct.pack('<i', 12)
    assert len(r) == 960, len(r)
    return r

rec0 = record(0, 3, ['가마 3호 시험', '온도 차트(Type-K)', '시간', '온도(C)',
                     '', '가나다라마바사아자차', '실내온도', 'A-3', 'A-4', 'A-5', 'A-6'])
rec1 = bytearray(960)
rec1[0:4] = struct.pack('<i', 1)
rec1[452:452 + 5] = b'spare'
sys.stdout.buffer.write(rec0 + bytes(rec1))
