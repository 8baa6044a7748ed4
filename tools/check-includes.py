#!/usr/bin/python3
"""Checks the tree's include rules and prints every break of them; exits 1 if there is one.

- A folder includes only the folders below it: dsp/ and settings/ sit at the bottom and
  include nothing of the others, processor/ nothing of the window (editor/).
- dsp/ is plain C++: no JUCE header.
- Every include of the project's own files is written from the root ("dsp/Biquad.h"), so a
  reader finds the file from the line alone.

    /usr/bin/python3 tools/check-includes.py [root]
"""

import os
import re
import sys

SOURCE_ENDINGS = (".h", ".cpp", ".mm")
LOCAL_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SYSTEM_INCLUDE = re.compile(r"^\s*#\s*include\s+<([^>]+)>", re.M)

# The project's folders of code, and what each may include of the others (its own is implied).
ALLOWED = {
    "dsp": set(),
    "settings": set(),
    "processor": {"dsp", "settings"},
}
JUCE_FREE = {"dsp"}


def folders(root):
    """Every top-level folder of the tree but the hidden ones and the build trees."""
    for name in sorted(os.listdir(root)):
        if os.path.isdir(os.path.join(root, name)) and not name.startswith((".", "build")):
            yield name


def sources(root):
    for folder in folders(root):
        for base, subfolders, names in os.walk(os.path.join(root, folder)):
            subfolders.sort()
            for name in sorted(names):
                if name.endswith(SOURCE_ENDINGS):
                    path = os.path.join(base, name)
                    yield os.path.relpath(path, root).replace(os.sep, "/")


def problems(root):
    for path in sources(root):
        folder = path.split("/")[0]
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()

        for included in LOCAL_INCLUDE.findall(text):
            if not os.path.exists(os.path.join(root, included)):
                # beside the file, or generated at build time (JUCE's BinaryData) and found elsewhere
                if os.path.exists(os.path.join(root, os.path.dirname(path), included)):
                    yield f'{path}: "{included}" is not written from the root'
                continue

            target_folder = included.split("/")[0]
            if folder in ALLOWED and target_folder != folder and target_folder not in ALLOWED[folder]:
                yield f'{path}: includes "{included}"; {folder}/ may include only ' + (
                    ", ".join(f"{name}/" for name in sorted(ALLOWED[folder] | {folder})))

        if folder in JUCE_FREE:
            for included in SYSTEM_INCLUDE.findall(text):
                if included.startswith("juce"):
                    yield f"{path}: includes <{included}>; {folder}/ is free of JUCE"


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    found = list(problems(root))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
