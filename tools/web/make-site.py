#!/usr/bin/python3
"""Writes the browser build's folder: a static site that any web server can serve.

    make-site.py --page-dir DIR --resources DIR --font FILE --texts DIR... --out DIR

--page-dir holds velkarion.js and velkarion.wasm (the emscripten build of hosts/web);
--resources is the native build's content folder; --font the CJK font the game draws its text
with; --texts the folders whose text files hold every string the game shows.

The folder gets the page (index.html, page.css, page.js from tools/web/site), the program, the
content packed into velkarion.data (with its loader velkarion-data.js), the CJK font cut down to
the characters the game shows, the web app manifest with its icons, and a service worker that
keeps every file for offline visits under a cache named after this build.
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
# Where the game's font engine looks for the CJK font first (SdlFontEngine.cpp).
FONT_PATH_IN_GAME = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
FILE_PACKAGER = "/usr/share/emscripten/tools/file_packager.py"
TEXT_SUFFIXES = (".cpp", ".h", ".lua", ".d", ".dp", ".po", ".txt", ".json", ".xml", ".plist")
# Punctuation the game may put between its words, whether or not a source spells it out.
EXTRA_CHARACTERS = "，。！？：；、“”‘’（）《》【】…—～·「」『』％＋－×÷"


def characters_shown(folders):
    """Every character of the text files under `folders`, printable ASCII and the extras."""
    chars = set(chr(c) for c in range(0x20, 0x7F)) | set(EXTRA_CHARACTERS)
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in files:
                if not name.endswith(TEXT_SUFFIXES):
                    continue
                try:
                    with open(os.path.join(root, name), encoding="utf-8") as f:
                        text = f.read()
                except (OSError, UnicodeDecodeError):
                    continue
                chars.update(c for c in text if ord(c) >= 0x80 and c.isprintable())
    return chars


def subset_font(source, chars, out):
    """The font's first face with only the glyphs of `chars`, hinting and metrics kept (text
    measures as with the whole font), written as a one-face collection like the original."""
    from fontTools import subset
    from fontTools.ttLib import TTCollection, TTFont

    options = subset.Options()
    options.font_number = 0
    options.hinting = True
    options.notdef_outline = True
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.layout_features = ["*"]
    font = TTFont(source, fontNumber=0, lazy=False)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in chars])
    subsetter.subset(font)
    if out.endswith(".ttc"):
        collection = TTCollection()
        collection.fonts = [font]
        collection.save(out)
    else:
        font.save(out)


# Folders of the content the page never reads: the desktop's window and menu icons (the page's
# own icons are made from them).
NOT_IN_THE_PAGE = ("icons",)


def make_icons(resources, out_dir):
    """The app icons, 192 and 512 pixels square, from the game's own icon."""
    source = os.path.join(resources, "icons/velkarion-512.png")
    for size in (192, 512):
        target = os.path.join(out_dir, "icon-%d.png" % size)
        subprocess.run(["convert", source, "-resize", "%dx%d" % (size, size), "-strip",
                        "PNG32:" + target], check=True)


def shrink_pictures(folder, jobs):
    """Every PNG under `folder` in 256 colours where that keeps it close to the original
    (pngquant's quality 85 and above), else left as it is; the number shrunk. A picture's
    size and transparency do not change, nor anything the game computes from it."""
    pictures = [os.path.join(root, name) for root, _, files in os.walk(folder)
                for name in files if name.endswith(".png")]

    def shrink(path):
        # 98: not smaller, 99: the quality cannot be kept; both leave the file as it is.
        done = subprocess.run(["pngquant", "--quality=85-100", "--speed", "3", "--strip",
                               "--skip-if-larger", "--force", "--ext", ".png", path],
                              stderr=subprocess.DEVNULL)
        if done.returncode not in (0, 98, 99):
            raise RuntimeError("pngquant failed on %s (%d)" % (path, done.returncode))
        return done.returncode == 0

    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        return sum(pool.map(shrink, pictures))


def digest(paths):
    h = hashlib.sha256()
    for p in sorted(paths):
        h.update(os.path.basename(p).encode())
        with open(p, "rb") as f:
            h.update(f.read())
    return h.hexdigest()[:16]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--page-dir", required=True)
    ap.add_argument("--resources", required=True)
    ap.add_argument("--font", required=True)
    ap.add_argument("--texts", nargs="+", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--stage", help="scratch folder (default: OUT.stage)")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    a = ap.parse_args()

    out = os.path.abspath(a.out)
    stage = os.path.abspath(a.stage or out + ".stage")
    for d in (out, stage):
        if os.path.isdir(d):
            shutil.rmtree(d)
        os.makedirs(d)

    # The program.
    for name in ("velkarion.js", "velkarion.wasm"):
        shutil.copy2(os.path.join(a.page_dir, name), os.path.join(out, name))

    # The content (its pictures made smaller) and the cut-down font, packed into one file the
    # page downloads.
    content = os.path.join(stage, "Resources")
    shutil.copytree(a.resources, content,
                    ignore=lambda d, names: [n for n in names if os.path.samefile(d, a.resources)
                                             and n in NOT_IN_THE_PAGE])
    shrunk = shrink_pictures(content, a.jobs)
    chars = characters_shown(a.texts)
    font = os.path.join(stage, "cjk.ttc")
    subset_font(a.font, chars, font)
    subprocess.run([sys.executable, FILE_PACKAGER, os.path.join(out, "velkarion.data"),
                    "--preload", "%s@/Resources" % content,
                    "%s@%s" % (font, FONT_PATH_IN_GAME),
                    "--js-output=" + os.path.join(out, "velkarion-data.js")],
                   check=True, stdout=subprocess.DEVNULL)

    # The page, its manifest and icons.
    for name in ("page.css", "page.js", "manifest.webmanifest"):
        shutil.copy2(os.path.join(HERE, "site", name), os.path.join(out, name))
    make_icons(a.resources, out)

    # What the page downloads before the game starts, with the sizes its loading bar counts.
    downloads = ["velkarion-data.js", "velkarion.data", "velkarion.js", "velkarion.wasm"]
    sizes = {n: os.path.getsize(os.path.join(out, n)) for n in downloads}
    assets = [os.path.join(out, n) for n in sorted(os.listdir(out))]
    version = digest(assets)
    with open(os.path.join(HERE, "site", "index.html"), encoding="utf-8") as f:
        page = f.read()
    page = page.replace("@BUILD@", json.dumps({"version": version, "sizes": sizes}))
    with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as f:
        f.write(page)

    # The service worker: every file of this build in a cache named after it.
    files = sorted(os.listdir(out))
    with open(os.path.join(HERE, "site", "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    worker = worker.replace("@VERSION@", version).replace("@FILES@", json.dumps(files))
    # (The worker's own file is kept by the browser, not in the cache.)
    with open(os.path.join(out, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)

    font_size = os.path.getsize(font)
    shutil.rmtree(stage)
    total = sum(os.path.getsize(os.path.join(out, n)) for n in os.listdir(out))
    print("site %s: build %s, %d files, %.2f MB; %d pictures in 256 colours; the font cut to %d "
          "characters, %d KB" % (out, version, len(os.listdir(out)), total / 1e6, shrunk,
                                 len(chars), font_size // 1024))


if __name__ == "__main__":
    main()
