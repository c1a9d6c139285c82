#!/usr/bin/env python3
"""Writes the language files in data/language/ from the tables in data/language-source/.

One table per kind of file keeps the three languages in step:
  ui.tsv        key, Chinese, ChineseT, English  -> <Language>.ini
  messages.tsv  line, use, Chinese, ChineseT, English  -> <Language>.txt (lines 0..101)
  lists.tsv     extension, Chinese, ChineseT, English  -> <Language>.occ/.gen/.sx/.bld/.hor/.mt

Every file is UTF-16 little-endian with a byte-order mark and CR LF line ends. The generated
files are kept in the repository, so a build never needs this script; run it after editing a
table:  python3 scripts/make-language.py
"""
import os
import sys

LANGUAGES = ["Chinese", "ChineseT", "English"]
LIST_EXTENSIONS = [".occ", ".gen", ".sx", ".bld", ".hor", ".mt"]
MESSAGE_LINES = 102
MAX_TEXT = 479

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE = os.path.join(ROOT, "data", "language-source")
TARGET = os.path.join(ROOT, "data", "language")


def rows(name, columns):
    """The data rows of a table: comment lines (#) and the heading row are skipped."""
    out = []
    path = os.path.join(SOURCE, name)
    with open(path, encoding="utf-8") as f:
        lines = [l.rstrip("\r\n") for l in f if l.strip() and not l.startswith("#")]
    for number, line in enumerate(lines[1:], start=2):
        cells = line.split("\t")
        if len(cells) != columns:
            sys.exit(f"{name}: row {number} has {len(cells)} cells, not {columns}: {line!r}")
        for cell in cells:
            if len(cell) > MAX_TEXT:
                sys.exit(f"{name}: row {number} has a text longer than {MAX_TEXT}")
        out.append(cells)
    return out


def write(name, lines):
    data = "".join(line + "\r\n" for line in lines)
    with open(os.path.join(TARGET, name), "wb") as f:
        f.write(b"\xff\xfe" + data.encode("utf-16-le"))


def ini_lines(table, column):
    sections = {}
    for cells in table:
        key = cells[0]
        section, _, entry = key.partition(".")
        if not section or not entry or section.startswith("["):
            sys.exit(f"ui.tsv: bad key {key!r}")
        sections.setdefault(section, []).append(f"{entry}={cells[column]}")
    out = []
    for section, entries in sections.items():
        out.append(f"[{section}]")
        out.extend(entries)
        out.append("")
    return out


def main():
    os.makedirs(TARGET, exist_ok=True)
    ui = rows("ui.tsv", 4)
    keys = [cells[0] for cells in ui]
    if len(set(keys)) != len(keys):
        sys.exit("ui.tsv: a key appears twice")
    messages = rows("messages.tsv", 5)
    if [int(cells[0]) for cells in messages] != list(range(MESSAGE_LINES)):
        sys.exit(f"messages.tsv: lines must be 0 to {MESSAGE_LINES - 1} in order")
    lists = rows("lists.tsv", 4)

    for i, language in enumerate(LANGUAGES):
        write(language + ".ini", ini_lines(ui, 1 + i))
        write(language + ".txt", [cells[2 + i] for cells in messages])
        for ext in LIST_EXTENSIONS:
            entries = [cells[1 + i] for cells in lists if cells[0] == ext]
            if not entries:
                sys.exit(f"lists.tsv: no entries for {ext}")
            write(language + ext, entries)


if __name__ == "__main__":
    main()
