#!/usr/bin/python3
"""Runs the ImageMagick and Pillow recipes of README.md exactly as written there
(the text between its <!-- recipe: NAME --> markers) and checks that what they
save converts with plain to-texture back to the texture it came from.

    readme_recipes_test.py CONVERTER REPOSITORY
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

from PIL import Image

converter, repository = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()
samples = repository / "samples"
readme = (repository / "README.md").read_text()


def recipe(name):
    found = re.search(r"<!-- recipe: %s -->\n```\w*\n(.*?)```\n<!-- /recipe -->" % name, readme, re.S)
    assert found, f"README.md has no recipe '{name}'"
    return found.group(1)


def run(arguments, folder, **options):
    done = subprocess.run(arguments, cwd=folder, capture_output=True, text=True, **options)
    assert done.returncode == 0, f"{arguments[0]} failed: {done.stderr}"
    return done


failures = 0
with tempfile.TemporaryDirectory() as scratch:
    scratch = Path(scratch)
    # The user types `convert`; here that must be ImageMagick's, not a stand-in earlier on PATH.
    tools = scratch / "tools"
    tools.mkdir()
    (tools / "convert").symlink_to("/usr/bin/convert")
    environment = dict(os.environ, PATH=f"{tools}:{os.environ['PATH']}")

    for texture in ["tail.xaf", "registration.xaf"]:
        folder = scratch / texture
        folder.mkdir()
        shutil.copy(samples / "pal.bin", folder / "pal.bin")
        run([converter, "to-bmp", "--palette", "pal.bin", "--out", ".", samples / texture], folder)
        written = Image.open(folder / f"{texture}.BMP")
        written.save(folder / "in.png")                 # a PNG keeping the palette
        written.convert("RGB").save(folder / "edited.png")  # true colour, as an editor saves it

        run(["sh", "-c", recipe("imagemagick")], folder, env=environment)
        run(["/usr/bin/python3", "-c", recipe("pillow")], folder)

        (folder / "back").mkdir()
        done = subprocess.run([converter, "to-texture", "--out", "back", "out.bmp", "edited.bmp"], cwd=folder,
                              capture_output=True, text=True)
        for saved, result in [("out.bmp", "out.bmp"), ("edited.bmp", "edited.bmp")]:
            size = (folder / saved).stat().st_size
            same = (folder / "back" / result).exists() and \
                (folder / "back" / result).read_bytes() == (samples / texture).read_bytes()
            print(f"{texture}: {saved} {size} bytes, converts back {'exactly' if same else 'WRONGLY'}")
            if size != 66614 or not same:
                failures += 1
        if done.returncode != 0 or done.stderr:
            print(f"{texture}: to-texture said: {done.stderr.strip()}")
            failures += 1

sys.exit(1 if failures else 0)
