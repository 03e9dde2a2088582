"""pe_dlls.py OBJDUMP SEARCH_DIR SYSTEM_DIR PE_FILE...: the DLLs from SEARCH_DIR the files load.

Walks the import tables (objdump -p) from the given programs and plugins down through every DLL
found in SEARCH_DIR, and prints the paths of those DLLs, one a line, sorted. A DLL that is in
neither SEARCH_DIR nor SYSTEM_DIR (Wine's own build of Windows' DLLs) nor an API set would be
missing on the user's machine: that fails. Names are matched without case, as Windows does.
Standard library only.
"""
import os
import re
import subprocess
import sys

DLL_NAME = re.compile(r"^\s*DLL Name:\s*(\S+)\s*$", re.MULTILINE)
# Names Windows resolves to its own DLLs, never files of that name.
API_SET = re.compile(r"^(api|ext)-ms-", re.IGNORECASE)


def imports(objdump, path):
    output = subprocess.run([objdump, "-p", path], check=True, capture_output=True,
                            text=True).stdout
    return DLL_NAME.findall(output)


def by_lower_name(folder):
    return {name.lower(): os.path.join(folder, name) for name in os.listdir(folder)
            if name.lower().endswith(".dll")}


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    objdump, search_dir, system_dir, roots = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    ours, system = by_lower_name(search_dir), by_lower_name(system_dir)
    needed, missing = {}, []
    pending = [(root, os.path.basename(root)) for root in roots]
    while pending:
        path, importer = pending.pop()
        for name in imports(objdump, path):
            key = name.lower()
            if key in needed:
                continue
            if key in ours:
                needed[key] = ours[key]
                pending.append((ours[key], name))
            elif key not in system and not API_SET.match(name):
                missing.append(f"{name} (imported by {os.path.basename(importer)})")
    if missing:
        sys.exit("pe_dlls.py: found in neither folder: " + ", ".join(missing))
    for path in sorted(needed.values()):
        print(path)


main()
