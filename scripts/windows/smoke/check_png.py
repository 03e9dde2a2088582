"""check_png.py FILE WIDTH HEIGHT: fails unless FILE is a WIDTHxHEIGHT PNG with text on it.

Text means dark pixels on the light background, neither none (an empty window) nor most of it
(a black or unpainted one). Standard library only: the host needs no imaging package.
"""
import struct
import sys
import zlib


def pixels(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", chunk)
        elif kind == b"IDAT":
            idat += chunk
    width, height, depth, color, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(color)
    if depth != 8 or channels is None or interlace:
        raise SystemExit(f"{path}: unexpected PNG format (depth {depth}, colour type {color})")
    raw, stride, rows, previous = zlib.decompress(idat), width * channels, [], bytearray(width * channels)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up, corner = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(line)
        previous = line
    return width, height, channels, rows


def main():
    path, want_width, want_height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    width, height, channels, rows = pixels(path)
    if (width, height) != (want_width, want_height):
        raise SystemExit(f"{path}: {width}x{height}, expected {want_width}x{want_height}")
    dark = sum(1 for row in rows for x in range(0, len(row), channels) if sum(row[x:x + 3]) < 3 * 96)
    share = dark / (width * height)
    print(f"{path}: {width}x{height}, {dark} dark pixels ({share:.1%})")
    if not 0.01 <= share <= 0.5:
        raise SystemExit(f"{path}: no text drawn (dark share {share:.1%})")


if __name__ == "__main__":
    main()
