#!/usr/bin/env python3
"""Stages what the browser build packs: the content with every SVG drawn as PNG (art.svg.png; the
file art.svg holds only the drawing's own size, for the game's layout), and a CJK font cut to the
characters the game can show.

stage.py CONTENT SRC OUT
"""
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

# Drawn at twice the art's own size (a 2560-wide screen shows the largest use sharp), but no side
# over 2048 pixels: every tablet GPU takes that, and a 2 GB tablet keeps the menus' textures.
SCALE = 2.0
MAX_SIDE = 2048
CJK_FONT = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
CJK_INDEX = 2  # Simplified Chinese in fonts-noto-cjk's collection
# Where the game looks for its faces (FontCache::DefaultFaces).
FONT_DEST = "fonts/usr/share/fonts/opentype/noto/NotoSansCJKsc-Regular.otf"
LATIN_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def length(text):
    m = re.match(r"\s*([0-9.]+)\s*(px)?\s*$", text or "")
    return float(m.group(1)) if m else None


def natural_size(path):
    root = ET.parse(path).getroot()
    w, h = length(root.get("width")), length(root.get("height"))
    if w and h:
        return w, h
    box = (root.get("viewBox") or "").replace(",", " ").split()
    if len(box) == 4:
        return float(box[2]), float(box[3])
    raise ValueError(f"{path}: no usable size")


def draw(src, dst):
    w, h = natural_size(src)
    scale = min(SCALE, MAX_SIDE / max(w, h))
    subprocess.run(["rsvg-convert", "-w", str(max(1, round(w * scale))), "-h", str(max(1, round(h * scale))),
                    "-o", dst + ".png", src], check=True)
    # The game finds its art by the SVG's name: in its place stands the drawing's own size.
    with open(dst, "w") as f:
        f.write(f"{w:g} {h:g}\n")


def texts(dirs):
    """Every non-ASCII character in the content's and the code's text."""
    chars = set()
    for d in dirs:
        for base, _, files in os.walk(d):
            for name in files:
                if name.endswith((".json", ".cpp", ".h", ".txt")):
                    with open(os.path.join(base, name), encoding="utf-8", errors="ignore") as f:
                        chars.update(c for c in f.read() if ord(c) > 127)
    return chars


def common_hanzi():
    """GB2312's first level, the 3755 most used characters: text from a server is read with it."""
    out = set()
    for hi in range(0xB0, 0xD8):
        for lo in range(0xA1, 0xFF):
            try:
                out.add(bytes([hi, lo]).decode("gb2312"))
            except UnicodeDecodeError:
                pass
    return out


def main():
    content, src, out = sys.argv[1:4]
    stage = os.path.join(out, "content")
    shutil.rmtree(out, ignore_errors=True)
    svgs = []
    for base, _, files in os.walk(content):
        rel = os.path.relpath(base, content)
        os.makedirs(os.path.join(stage, rel), exist_ok=True)
        for name in files:
            s, d = os.path.join(base, name), os.path.join(stage, rel, name)
            if name.endswith(".svg"):
                svgs.append((s, d))
            else:
                shutil.copyfile(s, d)
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
        for f in [pool.submit(draw, s, d) for s, d in svgs]:
            f.result()

    chars = texts([content, src]) | common_hanzi()
    chars |= {chr(c) for c in range(0x20, 0x7F)} | {chr(c) for c in range(0xA0, 0x180)}
    chars |= {chr(c) for c in range(0x3000, 0x3040)} | {chr(c) for c in range(0xFF00, 0xFFF0)}
    text = os.path.join(out, "chars.txt")
    with open(text, "w", encoding="utf-8") as f:
        f.write("".join(sorted(chars)))
    font = os.path.join(out, FONT_DEST)
    os.makedirs(os.path.dirname(font), exist_ok=True)
    subprocess.run(["pyftsubset", CJK_FONT, f"--font-number={CJK_INDEX}", f"--text-file={text}",
                    f"--output-file={font}", "--layout-features=*", "--no-hinting"], check=True)
    latin = os.path.join(out, "fonts" + LATIN_FONT)
    os.makedirs(os.path.dirname(latin), exist_ok=True)
    shutil.copyfile(LATIN_FONT, latin)
    print(f"stage: {len(svgs)} SVGs drawn, {len(chars)} characters in the font")


if __name__ == "__main__":
    main()
