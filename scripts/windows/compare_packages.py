"""compare_packages.py LINUX_CSV LINUX_PICTURES WINDOWS_CSV WINDOWS_PICTURES

Fails unless the two packages hold the same rows (in item-number order), field for field, but
for what differs by design: the names of main and property pictures, which carry the time they were made, and the
local paths of the pictures (the picture folder as each system writes it, its separators, and
"file://" + "/home/…" against "file:///" + "Z:\\…"). Prints the count compared, or the first
differences.
"""
import re
import sys

import package_files

DIGEST = re.compile(r"[0-9a-f]{32}")


def normalised(field, picture_folder):
    """The field with its local pictures' paths written the same way on both systems."""
    field = field.replace(picture_folder, "<pictures>")
    field = re.sub(r"file:///?<pictures>", "file://<pictures>", field)
    return re.sub(r"<pictures>[^\"<]*", lambda path: path.group(0).replace("\\", "/"), field)


def main():
    linux_csv, linux_pictures, windows_csv, windows_pictures = sys.argv[1:5]
    linux_names, linux_rows = package_files.read_package(linux_csv)
    windows_names, windows_rows = package_files.read_package(windows_csv)
    if linux_names != windows_names:
        sys.exit("the packages' field names differ")
    if len(linux_rows) != len(windows_rows) or not linux_rows:
        sys.exit(f"{len(linux_rows)} rows on Linux, {len(windows_rows)} on Windows")
    # Five workers add rows as they finish: each system's rows are taken in item-number order.
    number_id = linux_names.index("num_id")
    linux_rows.sort(key=lambda row: row[number_id] if len(row) > number_id else "")
    windows_rows.sort(key=lambda row: row[number_id] if len(row) > number_id else "")
    differences = []
    for number, (linux, windows) in enumerate(zip(linux_rows, windows_rows), start=1):
        if len(linux) != len(windows):
            differences.append(f"row {number}: {len(linux)} fields against {len(windows)}")
            continue
        for name, a, b in zip(linux_names, linux, windows):
            a, b = normalised(a, linux_pictures), normalised(b, windows_pictures)
            if name == "picture":
                a, b = DIGEST.sub("<digest>", a), DIGEST.sub("<digest>", b)
            if a != b:
                differences.append(f"row {number}, {name}:\n  Linux:   {a[:300]}\n  Windows: {b[:300]}")
    if differences:
        print("\n".join(differences[:5]))
        sys.exit(f"{len(differences)} fields differ")
    print(f"{len(linux_rows)} rows of {len(linux_names)} fields alike on Linux and Windows "
          f"(picture names and local paths aside)")


main()
