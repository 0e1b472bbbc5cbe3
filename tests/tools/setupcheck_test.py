#!/usr/bin/env python3
"""The build-time check of a setup's folders: each mistake a maker can make in
"Install.xml", a language file or the version settings fails with its file,
line and reason; a missing translation is only a warning.
Usage: setupcheck_test.py CHECKER MINIMAL_PRODUCT_DIR"""

import os
import shutil
import subprocess
import sys
import tempfile

checker, fixture = sys.argv[1], sys.argv[2]


def replace(path, old, new):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    assert old in text, (path, old)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text.replace(old, new))


def script(old, new):
    return lambda setup, product: replace(os.path.join(setup, "Install.xml"), old, new)


def language(old, new):
    return lambda setup, product: replace(os.path.join(setup, "English.lng"), old, new)


def remove(*parts):
    return lambda setup, product: os.remove(os.path.join(*[{"setup": setup, "product": product}[parts[0]]]
                                                         + list(parts[1:])))


def add_language(setup, product):
    with open(os.path.join(setup, "English.lng"), encoding="utf-8-sig") as f:
        english = f.read()
    with open(os.path.join(setup, "German.lng"), "w", encoding="utf-8-sig") as f:
        f.write(english.replace("Family=EN", "Family=DE").replace("Caption=Tiny Notes Setup\n", ""))


# (what is wrong, change, exit code, file, line, words of the message)
cases = [
    ("nothing", lambda s, p: None, 0, None, None, None),
    ("a missing '>'", script('<File name="$DEST\\Notes.txt"/>', '<File name="$DEST\\Notes.txt"/'),
     1, "Install.xml", 18, "not well-formed XML"),
    ("an unclosed element", script("</Components>", ""), 1, "Install.xml", 24, "not well-formed XML"),
    ("a component file neither package holds", remove("product", "Notes.txt"),
     1, "Install.xml", 18, 'component file "Notes.txt" is in neither'),
    ("a component in a subfolder", remove("product", "Help", "Help.txt"),
     1, "Install.xml", 19, 'component file "Help\\Help.txt"'),
    ("a licence file missing", remove("setup", "License.rtf"), 1, "Install.xml", 5, 'licence file "License.rtf"'),
    ("a family without a language file", script('lang-family="EN"', 'lang-family="RU"'),
     1, "Install.xml", 5, 'language family "RU" has no language file'),
    ("no components", lambda s, p: (script("<Components>", "<Parts>")(s, p), script("</Components>", "</Parts>")(s, p)),
     1, "Install.xml", 8, "would install nothing"),
    ("no product name", script('name="ProductName"', 'name="Product"'), 1, "Install.xml", 9, '"ProductName"'),
    ("a version that is not the id's", script('value="1.20"', 'value="1.2"'),
     1, "Install.xml", 12, '"ProductVersion" is "1.2" but'),
    ("a version id that is no number", script('value="1200"', 'value="12OO"'),
     1, "Install.xml", 13, "not a number"),
    ("a file version of another release", script('value="1.20.0.1200"', 'value="1.21.0.1210"'),
     1, "Install.xml", 14, '"ProductVersionNo" is "1.21.0.1210"'),
    ("a language file of another release", language("VersionId=1200", "VersionId=1100"),
     1, "English.lng", 5, '"VersionId" is 1100'),
    ("no English language file", remove("setup", "English.lng"), 1, "English.lng", 1, "is missing"),
    ("the same target twice", script('<File name="$DEST\\Notes.txt"/>',
                                     '<File name="$DEST\\Notes.txt"/><File name="$DEST\\Notes.txt"/>'),
     1, "Install.xml", 18, "is written on line 18 too"),
    ("the same target in other letter case", script('<File name="$DEST\\Help\\Help.txt">',
                                                    '<File name="$DEST\\NOTES.TXT">'),
     1, "Install.xml", 19, "is written on line 18 too"),
    ("a misspelt attribute", script('lang-family="EN"', 'langfamily="EN"'),
     1, "Install.xml", 5, '"langfamily" is not one the setup reads (did you mean "lang-family"?)'),
    ("an unknown variable", script('name="$DEST\\Notes.txt"', 'name="$DESTT\\Notes.txt"'),
     1, "Install.xml", 18, 'unknown variable "$DESTT"'),
    ("a target climbing out", script('name="$DEST\\Notes.txt"', 'name="$DEST\\..\\..\\Windows\\evil.exe"'),
     1, "Install.xml", 18, "climbing out"),
    ("a full path outside the allowed places", script('name="$DEST\\Notes.txt"', 'name="C:\\Windows\\Notes.txt"'),
     1, "Install.xml", 18, "full path outside the places a setup may write to"),
    ("a shortcut to a file not installed", script(">$DEST\\Uninstall.exe<", ">$DEST\\Missing.exe<"),
     1, "Install.xml", 22, "which the setup does not install"),
    ("a wizard image missing", remove("setup", "header_dark.png"), 1, "header_dark.png", 1, "image is missing"),
    ("a component named with '/'", script("Help\\Help.txt</File>", "Help/Help.txt</File>"), 0, None, None, None),
    ("a translation missing keys", add_language, 0, "German.lng", 1, "1 key of English.lng is missing and shown in English: [Common]Caption"),
]

failed = 0
for what, change, code, file, line, says in cases:
    with tempfile.TemporaryDirectory() as work:
        setup, product = os.path.join(work, "setup"), os.path.join(work, "product")
        shutil.copytree(os.path.join(fixture, "setup"), setup)
        shutil.copytree(os.path.join(fixture, "product"), product)
        change(setup, product)
        run = subprocess.run([sys.executable, checker, setup, product], capture_output=True, text=True)
        where = f"{os.path.join(setup, file)}:{line}: " if file else None
        ok = run.returncode == code and (
            run.stderr == "" if says is None else any(
                l.startswith(where) and says in l for l in run.stderr.splitlines()))
        if not ok:
            failed += 1
            print(f"FAILED: {what}: exit {run.returncode} (want {code}), want {where}...{says}\n{run.stderr}")
print(f"setupcheck: {len(cases) - failed} of {len(cases)} cases as expected")
sys.exit(1 if failed else 0)
