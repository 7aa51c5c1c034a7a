#!/usr/bin/env python3
"""Tidies doxygen's man pages of the reference: reference_man_pages.py MAN3

- Tables: doxygen writes a markdown table into a man page as one line of
  text, each cell followed by three spaces and each row after the first by
  one more. Such a line, a paragraph of its own, becomes a tbl table (and
  the page says that it needs tbl, on its first line).
- A text line that begins with a quote would be read by troff as a request
  and vanish: it gets a leading \\&.
- Doxygen makes a link page for every member, a struct's fields included
  ("size.3", "format.3"), which would stand in man3 under names of no one's:
  the link pages of a struct's fields (".so man3/STRUCT.3", STRUCT a page
  with "Field Documentation") are removed; those of functions, macros and
  types stay. A link page of a function points at its group's page where
  it has one (doxygen points at the header's page, which holds them all).
"""
import os
import re
import sys

LINK = re.compile(r"^\.so man3/(\S+)\n?$")


def table(line):
    """The rows of cells of a table line, or None for any other line."""
    if line.startswith((".", "'")) or not line.endswith("   "):
        return None
    rows = [row.split("   ") for row in line[:-3].split("    ")]
    if len(rows) < 2 or len(rows[0]) < 2 or any(len(r) != len(rows[0]) for r in rows):
        return None
    if any(not cell.strip() or "\t" in cell for row in rows for cell in row):
        return None
    return rows


def tbl(rows):
    """A boxed table, its first row the heading, its last column filling the
    line's width and wrapped within it."""
    columns = len(rows[0])
    out = [".TS", "box tab(\t);", " ".join(["lb"] * columns), " ".join(["l"] * (columns - 1) + ["lx"]) + "."]
    for i, row in enumerate(rows):
        cells = [cell.strip() for cell in row]
        out.append("\t".join(cells[:-1] + ["T{\n%s\nT}" % cells[-1]]))
        if i == 0:
            out.append("_")
    out.append(".TE")
    return out


def tidy(text):
    lines = text.split("\n")
    out = []
    tables = False
    for i, line in enumerate(lines):
        rows = table(line)
        # A paragraph of its own: after .PP (or a heading) and before the next one.
        if rows and i > 0 and lines[i - 1].startswith("."):
            out.extend(tbl(rows))
            tables = True
        elif line.startswith("'"):
            out.append("\\&" + line)
        else:
            out.append(line)
    if tables:
        out.insert(0, "'\\\" t")
    return "\n".join(out)


def main(man3):
    pages = {}
    for name in sorted(os.listdir(man3)):
        with open(os.path.join(man3, name), encoding="utf-8") as f:
            pages[name] = f.read()
    # function -> the group page that documents it
    groups = {}
    for name, text in pages.items():
        if not LINK.match(text) and not name.endswith(".h.3"):
            for function in re.findall(r'^\.SS "[^"(]*?(\w+) \(', text, re.M):
                groups.setdefault(function, name)
    for name, text in pages.items():
        path = os.path.join(man3, name)
        link = LINK.match(text)
        if link:
            if "\n.SH \"Field Documentation\"" in pages[link.group(1)]:
                os.remove(path)
            elif name[:-2] in groups and groups[name[:-2]] != link.group(1):
                with open(path, "w", encoding="utf-8") as f:
                    f.write(".so man3/%s\n" % groups[name[:-2]])
            continue
        tidied = tidy(text)
        if tidied != text:
            with open(path, "w", encoding="utf-8") as f:
                f.write(tidied)


if __name__ == "__main__":
    main(sys.argv[1])
