#!/usr/bin/env python3
"""Checks the package format of docs/package-format.md against a reader and a
writer written from that document alone (RC4, the CRC-32 and the table here,
LZMA from Python's lzma module): ipk's packages read here, and packages
written here read in ipk. Usage: independent_reader.py IPK"""
import lzma
import os
import struct
import subprocess
import sys
import tempfile

KEY = struct.pack("<I", 0x4B534556)


def rc4(data):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + KEY[i % len(KEY)]) & 255
        s[i], s[j] = s[j], s[i]
    i = j = 0
    out = bytearray()
    for b in data:
        i = (i + 1) & 255
        j = (j + s[i]) & 255
        s[i], s[j] = s[j], s[i]
        out.append(b ^ s[(s[i] + s[j]) & 255])
    return bytes(out)


def crc32(data):
    crc = 0
    for b in data:
        crc ^= b << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7) & 0xFFFFFFFF if crc & 0x80000000 else (crc << 1) & 0xFFFFFFFF
    return crc


def read(container):
    assert container[:4] == b"IPK5", "magic"
    crc, size = struct.unpack("<II", container[4:12])
    plain = rc4(container[12:])
    props = plain[0]
    dict_size = struct.unpack("<I", plain[1:5])[0]
    decoder = lzma.LZMADecompressor(lzma.FORMAT_RAW, filters=[{
        "id": lzma.FILTER_LZMA1, "lc": props % 9, "lp": props // 9 % 5, "pb": props // 45,
        "dict_size": max(dict_size, 4096)}])
    payload = decoder.decompress(plain[5:], max_length=size)
    assert len(payload) == size and crc32(payload) == crc, "size or CRC"
    table_length = struct.unpack("<i", payload[-4:])[0]
    at = len(payload) - 4 - table_length
    count = struct.unpack("<i", payload[at:at + 4])[0]
    at += 4
    files = []
    for _ in range(count):
        n = struct.unpack("<H", payload[at:at + 2])[0]
        name = payload[at + 2:at + 2 + 2 * n].decode("utf-16-le")
        offset, length = struct.unpack("<qq", payload[at + 2 + 2 * n:at + 18 + 2 * n])
        at += 18 + 2 * n
        files.append((name, payload[offset:offset + length]))
    return files


def write(files):
    data = b"".join(content for _, content in files)
    table = struct.pack("<i", len(files))
    offset = 0
    for name, content in files:
        encoded = name.encode("utf-16-le")
        table += struct.pack("<H", len(encoded) // 2) + encoded + struct.pack("<qq", offset, len(content))
        offset += len(content)
    payload = data + table + struct.pack("<i", len(table))
    # liblzma's raw LZMA1 stream has no properties header: write it first.
    lc, lp, pb, dict_size = 3, 0, 2, 1 << 20
    compressed = lzma.compress(payload, format=lzma.FORMAT_RAW, filters=[{
        "id": lzma.FILTER_LZMA1, "lc": lc, "lp": lp, "pb": pb, "dict_size": dict_size}])
    stream = bytes([(pb * 5 + lp) * 9 + lc]) + struct.pack("<I", dict_size) + compressed
    return b"IPK5" + struct.pack("<II", crc32(payload), len(payload)) + rc4(stream)


def main():
    ipk = sys.argv[1]
    files = [("readme.txt", b"Hello\r\n"), ("empty.bin", b""),
             ("\u00dcn\u00efcode \u03a9.txt", bytes(range(256)) * 8)]
    with tempfile.TemporaryDirectory() as tmp:
        args = []
        for i, (name, content) in enumerate(files):
            path = os.path.join(tmp, str(i))
            with open(path, "wb") as f:
                f.write(content)
            args.append(name + "=" + path)
        package = os.path.join(tmp, "tool.ipk")
        subprocess.run([ipk, "pack", package, "--level", "4"] + args, check=True, stdout=subprocess.DEVNULL)
        with open(package, "rb") as f:
            assert read(f.read()) == files, "ipk's package read here differs"

        foreign = os.path.join(tmp, "foreign.ipk")
        with open(foreign, "wb") as f:
            f.write(write(files))
        out = os.path.join(tmp, "out")
        subprocess.run([ipk, "extract", foreign, "-o", out], check=True, stdout=subprocess.DEVNULL)
        for name, content in files:
            with open(os.path.join(out, name), "rb") as f:
                assert f.read() == content, name
    print("independent reader and writer agree with ipk")


if __name__ == "__main__":
    main()
