#!/usr/bin/env python3
"""Makes the input files of the `show` fixture: a device file of every type and firmware
version (the first-generation panel with every panel count its version byte can name), one
whose checksum fails, and a system file that holds one device of each. Module images are
random bytes under a valid header and checksum, so every bit of every field reaches the
description; the central unit's images are mostly zero with a few thousand random bytes, so
its tables keep a readable length.

The expected outputs (*.json) were written by `vestrel-cli show` before the field tables
existed; the test keeps every later `show` byte for byte to them. Re-running this script gives
the same inputs (fixed seed).

    tests/files/show_fixtures/make_inputs.py DIR
"""
import os
import random
import sys


def crc16(data):
    crc = 0xFFFF
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def seal(area):
    """A block area or a central image: CRC-16/MODBUS of all but the last two bytes, low first."""
    c = crc16(area[:-2])
    area[-2] = c & 0xFF
    area[-1] = c >> 8
    return area


def block(rng, type_, version, size, byte2):
    area = bytearray(rng.randrange(256) for _ in range(size))
    area[0], area[1], area[2] = type_, version, byte2
    return seal(area)


def plain(rng, type_, version_byte, size):
    return bytearray([type_, version_byte]) + bytearray(rng.randrange(256) for _ in range(size))


def central(rng, size, checksum):
    image = bytearray(size)
    for _ in range(3000):
        image[rng.randrange(size)] = rng.randrange(256)
    # Relay records with program 255 and no address are free: most of them stay free.
    for r in range(256):
        if rng.random() < 0.8:
            image[0x7900 + 7 * r] = 255
            image[0x7900 + 7 * r + 1] = 0
    if checksum:
        seal(image)
    return bytearray([0, 200 if checksum else 100]) + image


NAMES = {0: "Ралеф-УЛМА", 1: "Ралеф-ВЕЛА", 2: "Ралеф-ГИРА", 3: "Ралеф-ДЕНА", 4: "Ралеф-KIMA",
         5: "Ралеф-СИРА", 20: "Ралеф-ТАРВВ", 21: "Ралеф-ТАРВН", 22: "Ралеф-ТАРВЗ"}


def record(type_, address, slot, version, panels):
    name = NAMES[type_].encode("cp1251")
    return (bytes([type_, address, slot, version]) + name + bytes(17 - len(name)) +
            bytes([1, 0, 0, 0, panels]))


def main(out):
    rng = random.Random(15)
    files = {
        "central-200.dmp": central(rng, 65536, True),
        "central-100.dmp": central(rng, 49096, False),
        "vela-100.dmp": plain(rng, 1, 100, 214),
        "vela-101.dmp": block(rng, 1, 101, 220, 0),
        "gira-100-p0.dmp": plain(rng, 2, 100, 632),
        "gira-100-p1.dmp": plain(rng, 2, 101, 632),
        "gira-100-p2.dmp": plain(rng, 2, 102, 632),
        "gira-100-p3.dmp": plain(rng, 2, 103, 632),
        "gira-104-p1.dmp": block(rng, 2, 104, 762, 1),
        "gira-104-p3.dmp": block(rng, 2, 104, 762, 3),
        "sira-200-p0.dmp": block(rng, 5, 200, 1248, 0),
        "sira-200-p5.dmp": block(rng, 5, 200, 1248, 5),
        "dena-100.dmp": plain(rng, 3, 100, 12),
        "dena-101.dmp": block(rng, 3, 101, 18, 0),
        "kima-100.dmp": block(rng, 4, 100, 785, 0),
        "fan-100.dmp": plain(rng, 20, 100, 214),
        "pump-100.dmp": plain(rng, 21, 100, 126),
        "valve-100.dmp": plain(rng, 22, 100, 86),
    }
    spoiled = bytearray(files["vela-101.dmp"])
    spoiled[100] ^= 0x5A
    files["vela-101-checksum-fails.dmp"] = spoiled

    # The system file: one device of each kind, entries in address order.
    devices = [  # address, type, slot, version, panels, entry
        (1, 1, 0, 100, 0, plain(rng, 1, 100, 214)),
        (2, 1, 1, 101, 0, block(rng, 1, 101, 220, 2)),
        (3, 2, 0, 100, 2, plain(rng, 2, 102, 632)),
        (4, 2, 1, 104, 3, block(rng, 2, 104, 762, 3)),
        (5, 5, 0, 200, 4, block(rng, 5, 200, 1248, 4)),
        (6, 3, 0, 100, 0, plain(rng, 3, 100, 12)),
        (7, 3, 1, 101, 0, block(rng, 3, 101, 18, 7)),
        (8, 4, 0, 100, 0, block(rng, 4, 100, 785, 8)),
        (20, 20, 0, 100, 0, plain(rng, 20, 100, 214)),
        (21, 21, 0, 100, 0, plain(rng, 21, 100, 126)),
        (22, 22, 0, 100, 0, plain(rng, 22, 100, 86)),
        (127, 0, 0, 200, 0, central(rng, 65536, True)),
    ]
    table = bytearray(128 * 26)
    entries = bytearray()
    for address, type_, slot, version, panels, entry in devices:
        table[26 * address:26 * (address + 1)] = record(type_, address, slot, version, panels)
        entries += entry
    files["system.sdmp"] = table + entries

    os.makedirs(out, exist_ok=True)
    for name, content in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(bytes(content))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)))
