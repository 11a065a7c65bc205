#!/usr/bin/python3
"""Cuts the game's font down, in place, to the glyphs the game writes.

   subset-font.py FONT

The game writes letters, digits, words and a few signs, all in printable ASCII; the whole face
is 665 KiB of Latin, Cyrillic and their alternates. Its outlines, hinting, metrics and layout
tables stay as they are for the glyphs kept, so the text looks the same.

The Open Font License asks that a modified font not go by its Reserved Font Names, so the cut
face is named "Zuva Letters" inside; its copyright and licence lines are kept.
"""
import logging
import sys

from fontTools import subset, ttLib

KEPT = range(0x20, 0x7F)
NEW_NAME = "Zuva Letters"


def main():
    # The subsetter says which private tables it drops (SIL's own); nothing the game reads.
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    path = sys.argv[1]
    font = ttLib.TTFont(path, recalcTimestamp=False)  # the same bytes from every bake
    family = font["name"].getDebugName(1)
    if family == NEW_NAME:
        return  # already cut (a bake run again over its own output)
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.glyph_names = True
    options.legacy_kern = True
    cutter = subset.Subsetter(options)
    cutter.populate(unicodes=KEPT)
    cutter.subset(font)
    for record in font["name"].names:
        if record.nameID in (1, 3, 4, 6, 16, 17, 18, 21, 22):
            text = record.toUnicode()
            name = NEW_NAME.replace(" ", "") if record.nameID == 6 else NEW_NAME
            record.string = text.replace(family, name)
    font.save(path)


if __name__ == "__main__":
    main()
