"""check_window_run.py SHOTS RUN_DIR: what a run of pelmora.exe --screenshot --collect left.

Fails unless SHOTS holds a picture of every page, of the job, of the completion window after it
and after the stopped second job, and of the failure list, each with text on it (dark pixels on
the light background: neither an empty window nor a black one), and RUN_DIR holds the two
packages (the whole shop, then what the stop left written), with rows whose pictures are all in
place and are pictures. Prints one line per check.
"""
import glob
import os
import sys

import package_files

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "smoke"))
import check_png  # noqa: E402

PICTURES = ("window-start.png", "window-collection.png", "window-configuration.png",
            "window-help.png", "window-collection-job.png", "completion-window.png",
            "completion-window-failures.png", "failure-list.png", "window-hue-shifted.png")


def shows_text(path):
    width, height, channels, rows = check_png.pixels(path)
    dark = sum(1 for row in rows for x in range(0, len(row), channels) if sum(row[x:x + 3]) < 3 * 96)
    share = dark / (width * height)
    return 0.003 <= share <= 0.5, f"{width}x{height}, {share:.1%} dark"


def main():
    shots, run_dir = sys.argv[1], sys.argv[2]
    failed = False

    def check(held, what, detail=""):
        nonlocal failed
        print(("ok   " if held else "FAIL ") + what + (": " + detail if detail else ""))
        failed = failed or not held

    for name in PICTURES:
        path = os.path.join(shots, name)
        if not os.path.isfile(path):
            check(False, name, "missing")
            continue
        held, detail = shows_text(path)
        check(held, name + " shows text", detail)

    packages = sorted(glob.glob(os.path.join(run_dir, "csv*.csv")))
    check(len(packages) == 2, "two packages in the run directory", " ".join(packages))
    for package in packages:
        names, rows = package_files.read_package(package)
        check(len(rows) > 0, os.path.basename(package) + " has rows", str(len(rows)))
        pictures = [picture for row in rows
                    for picture in package_files.named_pictures(names, row, package)]
        bad = [picture for picture in pictures if not package_files.is_picture(picture)]
        check(len(pictures) > len(rows) and not bad,
              "every picture " + os.path.basename(package) + " names is in place",
              f"{len(pictures)} named" + (f", first missing: {bad[0]}" if bad else ""))
    sys.exit(1 if failed else 0)


main()
