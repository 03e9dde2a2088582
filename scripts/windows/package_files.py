"""Reading a data package from the host: its rows, and the local pictures a row names.

A package written under Wine names its pictures with Windows paths ("file:///Z:\\tmp\\…\\a.jpg",
"<img>Z:\\tmp\\…</img>"); those are read back as the host's paths. Standard library only.
"""
import csv
import io
import os
import re

PICTURE_SIGNATURES = (b"\xff\xd8\xff", b"\x89PNG\r\n\x1a\n", b"GIF87a", b"GIF89a", b"BM",
                      b"II*\x00", b"MM\x00*", b"\x00\x00\x01\x00", b"\x12\x34PELMORA-RAW")

# The 32 hex digits of a main or property picture in the picture field, and a description's or
# the mobile description's local picture in either system's form.
LISTED = re.compile(r"([0-9a-f]{32}):\d+:\d+:[^|]*\|;")
FILE_REFERENCE = re.compile(r'file://(/?[^"]+?)"')
MOBILE_PICTURE = re.compile(r"<img>((?!http://)[^<]+)</img>")


def read_package(path):
    """The field names and the data rows of a package in either layout."""
    with open(path, "rb") as package:
        records = list(csv.reader(io.StringIO(package.read().decode("gbk"), newline="")))
    header_lines = 3 if records and records[0] and records[0][0] == "version 1.00" else 1
    names = records[1] if header_lines == 3 else records[0]
    return names, records[header_lines:]


def host_path(path):
    """A path as the package writes it (Linux's, or Windows' under Wine) as the host's."""
    drive = re.match(r"^([A-Za-z]):[\\/]", path)
    if not drive:
        return path
    rest = path[3:].replace("\\", "/")
    if drive.group(1).upper() == "Z":
        return "/" + rest
    return os.path.join(os.environ["WINEPREFIX"], "drive_" + drive.group(1).lower(), rest)


def named_pictures(names, row, package_path):
    """Every local picture the row names, as host paths."""
    picture_folder = os.path.splitext(package_path)[0]
    pictures = [os.path.join(picture_folder, digest + ".tbi")
                for digest in LISTED.findall(row[names.index("picture")])]
    for field in row:
        for reference in FILE_REFERENCE.findall(field):
            # "file://" + "/home/…" on Linux, "file:///" + "C:\…" on Windows.
            pictures.append(host_path(reference[1:] if re.match(r"^/[A-Za-z]:", reference)
                                      else reference))
        pictures.extend(host_path(path) for path in MOBILE_PICTURE.findall(field))
    return pictures


def is_picture(path):
    try:
        with open(path, "rb") as picture:
            start = picture.read(16)
    except OSError:
        return False
    return start.startswith(PICTURE_SIGNATURES)
