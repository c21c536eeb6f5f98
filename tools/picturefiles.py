"""Picture files written with the Python standard library alone, byte for byte the same on every run:
GIF89a (one image, global colour table, LZW) and 8-bit RGBA PNG. Used by the data scripts beside it."""
import struct
import zlib


class BitWriter:
    """Packs codes of varying width into bytes, least significant bit first (as GIF's LZW data is)."""

    def __init__(self):
        self.data = bytearray()
        self.bits = 0
        self.count = 0

    def write(self, code, width):
        self.bits |= code << self.count
        self.count += width
        while self.count >= 8:
            self.data.append(self.bits & 0xFF)
            self.bits >>= 8
            self.count -= 8

    def finish(self):
        if self.count:
            self.data.append(self.bits & 0xFF)
        return bytes(self.data)


def lzw(indices, min_size):
    """GIF's variable-width LZW of the colour indices: a clear code first, a clear code whenever the
    table is full, the end code last."""
    clear = 1 << min_size
    end = clear + 1
    out = BitWriter()

    def fresh():
        return {bytes([i]): i for i in range(clear)}, end + 1, min_size + 1

    table, next_code, width = fresh()
    out.write(clear, width)
    run = b""
    for index in indices:
        longer = run + bytes([index])
        if longer in table:
            run = longer
            continue
        out.write(table[run], width)
        if next_code < 4096:
            table[longer] = next_code
            next_code += 1
            # The reader adds its entry one code later than the writer: widen once it would overflow.
            if next_code > (1 << width) and width < 12:
                width += 1
        else:
            out.write(clear, width)
            table, next_code, width = fresh()
        run = bytes([index])
    if run:
        out.write(table[run], width)
    out.write(end, width)
    return out.finish()


def gif(width, height, palette, pixel):
    """A GIF89a picture: header, logical screen with a global colour table, one image descriptor, the
    LZW data in sub-blocks of at most 255 bytes, trailer. palette: (r, g, b) entries, at most 256;
    pixel(x, y) gives an index into it."""
    size = 1
    while (1 << size) < len(palette):
        size += 1
    colours = list(palette) + [(0, 0, 0)] * ((1 << size) - len(palette))
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", width, height, 0x80 | (size - 1), 0, 0)
    out += b"".join(bytes(c) for c in colours)
    out += b"," + struct.pack("<HHHHB", 0, 0, width, height, 0)
    min_size = max(2, size)
    data = lzw([pixel(x, y) for y in range(height) for x in range(width)], min_size)
    out.append(min_size)
    for at in range(0, len(data), 255):
        block = data[at:at + 255]
        out.append(len(block))
        out += block
    out += b"\x00;"
    return bytes(out)


def flat_gif(width, height, colour):
    return gif(width, height, [colour], lambda x, y: 0)


def png(width, height, pixel):
    """An 8-bit RGBA PNG; pixel(x, y) gives (r, g, b, a)."""
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
            chunk(b"IEND", b""))
