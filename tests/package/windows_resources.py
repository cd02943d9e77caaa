#!/usr/bin/env python3
"""Checks the version and icon resources of a Windows program or installer,
read from the .exe itself as Explorer reads them.

  windows_resources.py VERSION [--icon ICO] EXE...

Each version resource must hold VERSION (as FileVersion and ProductVersion,
and as VERSION.0 in the fixed part), ProductName Quillmarsh, the file's own
name as OriginalFilename, and a company, description and copyright; with
--icon, the program's icon must be made of exactly the images of ICO.
"""
import argparse
import os
import struct
import sys

RT_ICON, RT_GROUP_ICON, RT_VERSION = 3, 14, 16


class Pe:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("not an MZ executable")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        sections, optional_size = struct.unpack_from("<2xH12xH", data, pe + 4)
        optional = pe + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        directories = optional + {0x10B: 96, 0x20B: 112}[magic]
        self.rsrc_rva, self.rsrc_size = struct.unpack_from("<II", data, directories + 2 * 8)
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            size, rva, raw_size, raw = struct.unpack_from("<IIII", data, table + 40 * i + 8)
            self.sections.append((rva, max(size, raw_size), raw))

    def offset(self, rva):
        for start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError(f"RVA {rva:#x} is in no section")

    def resources(self):
        """{(type, name, language): bytes} for the numbered resources."""
        if not self.rsrc_rva:
            return {}
        base = self.offset(self.rsrc_rva)
        found = {}

        def walk(at, path):
            named, numbered = struct.unpack_from("<12xHH", self.data, base + at)
            for i in range(named + numbered):
                ident, target = struct.unpack_from("<II", self.data, base + at + 16 + 8 * i)
                key = path + (None if ident & 0x80000000 else ident,)
                if target & 0x80000000:
                    walk(target & 0x7FFFFFFF, key)
                else:
                    rva, size = struct.unpack_from("<II", self.data, base + target)
                    start = self.offset(rva)
                    found[key] = self.data[start:start + size]

        walk(0, ())
        return found


def version_strings(block):
    """The fixed file info and the StringFileInfo values of a VS_VERSIONINFO."""
    strings = {}
    fixed = None

    def node(at, end, depth):
        nonlocal fixed
        length, value_length, kind = struct.unpack_from("<HHH", block, at)
        stop = at + length
        key_end = at + 6
        while block[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = block[at + 6:key_end].decode("utf-16-le")
        value = (key_end + 2 + 3) & ~3
        if depth == 0:
            if key != "VS_VERSION_INFO":
                raise ValueError(f"version resource starts with {key!r}")
            fixed = block[value:value + value_length]
            child = (value + value_length + 3) & ~3
        elif depth == 3:
            text = block[value:value + 2 * value_length].decode("utf-16-le")
            strings[key] = text.rstrip("\0")
            child = stop
        else:
            child = (value + (2 if kind else 1) * value_length + 3) & ~3
        while child < stop:
            child = (node(child, stop, depth + 1) + 3) & ~3
        return stop

    node(0, len(block), 0)
    return fixed, strings


def icon_images(path):
    with open(path, "rb") as f:
        data = f.read()
    count = struct.unpack_from("<H", data, 4)[0]
    images = []
    for i in range(count):
        size, offset = struct.unpack_from("<II", data, 6 + 16 * i + 8)
        images.append(data[offset:offset + size])
    return images


def problems_of(exe, args):
    with open(exe, "rb") as f:
        resources = Pe(f.read()).resources()
    name = os.path.basename(exe)
    problems = []

    versions = [data for (kind, *_), data in resources.items() if kind == RT_VERSION]
    if len(versions) != 1:
        problems.append(f"{len(versions)} version resources, expected 1")
    else:
        fixed, strings = version_strings(versions[0])
        signature, _, ms, ls, pms, pls = struct.unpack_from("<IIIIII", fixed)
        parts = [int(p) for p in args.version.split(".")] + [0]
        wanted = (parts[0] << 16 | parts[1], parts[2] << 16 | parts[3])
        if signature != 0xFEEF04BD:
            problems.append(f"fixed file info signature {signature:#x}")
        for what, got in (("file", (ms, ls)), ("product", (pms, pls))):
            if got != wanted:
                problems.append(f"fixed {what} version {got[0] >> 16}.{got[0] & 0xFFFF}."
                                f"{got[1] >> 16}.{got[1] & 0xFFFF}, expected {args.version}.0")
        expected = {"FileVersion": args.version, "ProductVersion": args.version,
                    "ProductName": "Quillmarsh", "OriginalFilename": name}
        for key, value in expected.items():
            if strings.get(key) != value:
                problems.append(f"{key} is {strings.get(key)!r}, expected {value!r}")
        for key in ("CompanyName", "FileDescription", "LegalCopyright"):
            if not strings.get(key):
                problems.append(f"no {key}")
        if strings.get("CompanyName") and strings["CompanyName"] not in strings.get("LegalCopyright", ""):
            problems.append(f"LegalCopyright {strings.get('LegalCopyright')!r} does not name {strings['CompanyName']!r}")
        print(f"{name}: " + "; ".join(f"{k}={v}" for k, v in sorted(strings.items())))

    if args.icon:
        groups = sorted(key for key in resources if key[0] == RT_GROUP_ICON)
        if not groups:
            problems.append("no icon")
        else:
            group = resources[groups[0]]
            count = struct.unpack_from("<H", group, 4)[0]
            ids = [struct.unpack_from("<H", group, 6 + 14 * i + 12)[0] for i in range(count)]
            images = [data for (kind, ident, _), data in resources.items() if kind == RT_ICON and ident in ids]
            if sorted(images) != sorted(icon_images(args.icon)):
                problems.append(f"the icon is not {args.icon}: {len(images)} images in the program")
            else:
                print(f"{name}: icon of {len(images)} images, those of {os.path.basename(args.icon)}")

    return [f"{name}: {problem}" for problem in problems]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("version")
    parser.add_argument("--icon")
    parser.add_argument("exe", nargs="+")
    args = parser.parse_args()
    problems = [problem for exe in args.exe for problem in problems_of(exe, args)]
    for problem in problems:
        print(f"FAIL: {problem}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
