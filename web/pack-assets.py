#!/usr/bin/env python3
"""Packs the baked asset folder into the browser's packages, in the order the game needs them.

   pack-assets.py ASSETS OUT        prints the packages as JSON, in fetch order

Each package is one file named after its content (NAME-HASH.data), so a file that did not
change keeps its name from build to build and a browser that has it never fetches it again.
A package is a 4-byte little-endian length, a JSON table of its files ([[name, start, end],
...], offsets after the table) and the files' bytes one after the other.

The order is the child's way through the game: what the home screen shows at once, then the
loading and level screens, then what every activity shares, then each activity's own pictures
and sounds in the order of the level screen's cards, and last the pictures that also lie on an
atlas page (only the fallback of their page, read if the page is missing).
"""
import hashlib
import json
import os
import re
import sys

# (package, file name patterns). A name goes to the first package that matches.
PACKAGES = [
    ("home", [r"atlases\.txt", r"voices\.txt", r"atlas_home\.png", r"atlas_common\.png", r"MS_.*", r"VavAvivivBGMusic\.mp3",
              r"tap button\.mp3", r"other button\.mp3", r"particle 1\.mp3", r".*\.plist", r"particle.*", r"CREDITS"]),
    ("loading", [r"Loading_.*", r"atlas_loading\.png", r"tools_change\.mp3"]),
    ("level", [r"LS_.*", r"LVL_.*", r"atlas_level\.png",
               r"CooperBlackStd\.ttf", r".*LICEN[CS]E.*"]),
    ("shared", [r"Common_.*", r"common_.*", r"atlas_keys\.png", r"V1_Button_.*", r"V4_Button_.*", r"V1_Object_.*",
                r"V1_Vocal_.*", r"Numeric_.*", r"V4_Numbers_.*", r"Good_job\.mp3", r"fantastic\.mp3", r"good_02\.mp3",
                r"nice_1\.mp3", r"perfect_01\.mp3", r"FailSound\.mp3", r"It'sWrong\.mp3", r"no no\.mp3"]),
]
# Each activity's own: its spoken instruction, and the pictures and sounds no other one shows.
OWN = {3: [r"V3_.*"], 7: [r"V7_.*", r"atlas_colours\.png"], 8: [r"V8_.*"],
       13: [r"[vV]13_.*", r"Lvl_13_.*", r"atlas_pairs\.png"], 14: [r"V14_.*", r"atlas_names\.png"]}
for k in range(1, 15):
    PACKAGES.append((f"activity-{k}", [rf"Instruction_{k}\.mp3"] + OWN.get(k, [])))
PACKAGES.append(("rest", [r".*"]))


def on_pages(assets):
    """The pictures that lie on an atlas page."""
    names = set()
    try:
        with open(os.path.join(assets, "atlases.txt"), encoding="utf-8") as f:
            for line in f:
                w = line.split()
                if w and not line.startswith("#") and w[0] != "page" and len(w) >= 5:
                    names.add(w[0])
    except FileNotFoundError:
        pass
    return names


def package_of(name, paged):
    if name in paged:
        return "rest"
    for pkg, patterns in PACKAGES:
        if any(re.fullmatch(p, name) for p in patterns):
            return pkg
    return "rest"


def main():
    assets, out = sys.argv[1], sys.argv[2]
    paged = on_pages(assets)
    groups = {pkg: [] for pkg, _ in PACKAGES}
    for name in sorted(os.listdir(assets)):
        if os.path.isfile(os.path.join(assets, name)):
            groups[package_of(name, paged)].append(name)
    listed = []
    for pkg, _ in PACKAGES:
        names = groups[pkg]
        if not names:
            continue
        table, blobs, at = [], [], 0
        for name in names:
            with open(os.path.join(assets, name), "rb") as f:
                data = f.read()
            table.append([name, at, at + len(data)])
            blobs.append(data)
            at += len(data)
        head = json.dumps(table, separators=(",", ":")).encode()
        whole = len(head).to_bytes(4, "little") + head + b"".join(blobs)
        digest = hashlib.sha256(whole).hexdigest()[:12]
        file = f"{pkg}-{digest}.data"
        with open(os.path.join(out, file), "wb") as f:
            f.write(whole)
        listed.append({"name": pkg, "file": file, "size": len(whole), "files": len(names)})
    json.dump(listed, sys.stdout, separators=(",", ":"))


if __name__ == "__main__":
    main()
