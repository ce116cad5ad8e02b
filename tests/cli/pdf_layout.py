#!/usr/bin/env python3
"""The layout of printed PDF files, as pdftotext (poppler-utils) reads their words.

  pdf_layout.py same REFERENCE.pdf OTHER.pdf [MM]
      The same pages with the same words in the same places, within MM millimetres (default 1):
      what a job printed through a printer looks like beside the same job in a PDF file. A word's
      place is the left end and the middle height of its box (a printer's copy of a font may give
      its letters other heights). Dates and clock times are compared by their place only, as two
      runs print different ones.
  pdf_layout.py inside FILE.pdf LEFT TOP RIGHT BOTTOM
      Every word lies inside the page less these margins (points).

Exits 0 when it holds, 1 (with the first differences) when not."""
import html
import re
import subprocess
import sys

WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</word>')
PAGE = re.compile(r'<page width="([\d.]+)" height="([\d.]+)">')
CLOCK = re.compile(r"^\d\d\d\d-\d\d-\d\d$|^\d\d:\d\d:\d\d$")


def key(text):
    return "#" if CLOCK.match(text) else text


def pages(path):
    """[(width, height, [(text, xmin, ymin, xmax, ymax)])] per page."""
    out = subprocess.run(["pdftotext", "-bbox", path, "-"], capture_output=True, text=True, check=True).stdout
    result = []
    for chunk in out.split("<page ")[1:]:
        m = PAGE.match("<page " + chunk)
        words = [(html.unescape(w[4]), *map(float, w[:4])) for w in WORD.findall(chunk)]
        result.append((float(m.group(1)), float(m.group(2)), words))
    return result


def same(ref_path, other_path, mm=1.0):
    ref, other = pages(ref_path), pages(other_path)
    tolerance = mm * 72 / 25.4
    faults = []
    if len(ref) != len(other):
        faults.append(f"{len(ref)} pages, {len(other)} printed")
    for n, ((_, _, a), (_, _, b)) in enumerate(zip(ref, other), 1):
        if len(a) != len(b):
            faults.append(f"page {n}: {len(a)} words, {len(b)} printed")
        # The printed words by text and by square of the tolerance's size: a word's match lies in
        # its own square or a neighbouring one.
        left = {}
        for t, x, top, _, bottom in b:
            y = (top + bottom) / 2
            left.setdefault((key(t), int(x // tolerance), int(y // tolerance)), []).append((x, y))
        for text, x, top, _, bottom in a:
            y = (top + bottom) / 2
            cx, cy = int(x // tolerance), int(y // tolerance)
            near = [(max(abs(x - x2), abs(y - y2)), cell, i)
                    for cell in ((key(text), cx + dx, cy + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1))
                    for i, (x2, y2) in enumerate(left.get(cell, []))]
            near = [m for m in near if m[0] <= tolerance]
            if not near:
                faults.append(f"page {n}: \"{text}\" at ({x:.1f}, {y:.1f}) is not printed there")
                continue
            _, cell, i = min(near)
            del left[cell][i]
    return faults


def inside(path, left, top, right, bottom):
    faults = []
    for n, (w, h, words) in enumerate(pages(path), 1):
        for text, x0, y0, x1, y1 in words:
            if x0 < left or y0 < top or x1 > w - right or y1 > h - bottom:
                faults.append(f"page {n}: \"{text}\" at ({x0:.1f}, {y0:.1f})-({x1:.1f}, {y1:.1f}) is outside")
    return faults


if __name__ == "__main__":
    if len(sys.argv) in (4, 5) and sys.argv[1] == "same":
        found = same(sys.argv[2], sys.argv[3], float(sys.argv[4]) if len(sys.argv) == 5 else 1.0)
    elif len(sys.argv) == 7 and sys.argv[1] == "inside":
        found = inside(sys.argv[2], *map(float, sys.argv[3:]))
    else:
        sys.exit(__doc__)
    for f in found[:10]:
        print(f)
    sys.exit(1 if found else 0)
