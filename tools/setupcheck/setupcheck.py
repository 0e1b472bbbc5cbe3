#!/usr/bin/env python3
"""Checks a setup's two folders before they are packed, so that a mistake
fails the build instead of the user's installation.

Usage: setupcheck.py SETUP_DIR PRODUCT_DIR [--version-rc OUT]

Errors and warnings are printed as "FILE:LINE: error: ..." (the form editors
and build logs link to); the exit code is 1 when there was an error.
- "Install.xml" is well-formed and complete: every component and licence file
  is in one of the packages under the name the setup will look for, every
  language family a file names has a language file.
- Every target installs where it says: no target written twice for one
  language (letter case ignored), no attribute the setup does not read, no
  unknown variable, no ".." and no full path outside the places a setup may
  write to ($DEST, $PROGRAMS, $DESKTOP, $STARTMENU, $TEMP), every shortcut
  leads to a file the setup installs. A "/" in a name is read as "\".
- The wizard's images are there (header.png, header_dark.png, wizard_light.png,
  wizard_dark.png): without them every run with a window would fail.
- Every language file holds the keys "English.lng" holds (missing keys are a
  warning: the setup shows those texts in English).
- The version settings agree: "ProductVersionId" is major * 1000 + minor * 10,
  "ProductVersion" is major.minor, "ProductVersionNo" starts with major and
  minor, and every language file's "VersionId" is "ProductVersionId".
With --version-rc, writes the version resource of the setup program from the
product's settings (name, publisher, version) into OUT, a windres script.
"""

import difflib
import os
import re
import sys
import xml.parsers.expat

# What the setup replaces in a target; names match with case, as it does.
VARIABLES = ("DEST", "TEMP", "LINK", "NAME", "VERSION", "DESKTOP", "STARTMENU", "PROGRAMS")
# The folders a target may start in; anything else with a drive or a root is
# somewhere the uninstaller will never clean.
ROOTS = ("$DEST", "$PROGRAMS", "$DESKTOP", "$STARTMENU", "$TEMP")
FILE_ATTRIBUTES = ("name", "lang-family")
WIZARD_IMAGES = ("header.png", "header_dark.png", "wizard_light.png", "wizard_dark.png")
# Written by every setup beside the product's files: a shortcut may lead to it.
UNINSTALLER = "$DEST\\Uninstall.exe"


class Report:
    def __init__(self):
        self.errors = 0

    def error(self, path, line, text):
        self.errors += 1
        print(f"{path}:{line}: error: {text}", file=sys.stderr)

    def warning(self, path, line, text):
        print(f"{path}:{line}: warning: {text}", file=sys.stderr)


class Element:
    def __init__(self, name, attrs, line):
        self.name, self.attrs, self.line = name, attrs, line
        self.children, self.text = [], ""

    def child(self, name):
        return next((c for c in self.children if c.name.lower() == name), None)

    def all(self, name):
        return [c for c in self.children if c.name.lower() == name]


def parse_xml(path, report):
    parser = xml.parsers.expat.ParserCreate()
    stack, roots = [], []

    def start(name, attrs):
        element = Element(name, attrs, parser.CurrentLineNumber)
        (stack[-1].children if stack else roots).append(element)
        stack.append(element)

    def end(name):
        stack.pop()

    def text(data):
        if stack:
            stack[-1].text += data

    parser.StartElementHandler, parser.EndElementHandler = start, end
    parser.CharacterDataHandler = text
    try:
        with open(path, "rb") as f:
            parser.ParseFile(f)
    except xml.parsers.expat.ExpatError as e:
        report.error(path, e.lineno, f"not well-formed XML (column {e.offset + 1}): "
                     f"{xml.parsers.expat.ErrorString(e.code)}")
        return None
    return roots[0] if roots else None


def read_ini(path):
    """[(section, key, line)] and {(section, key): (value, line)}, names in lower case."""
    entries, section = {}, ""
    with open(path, encoding="utf-8-sig", errors="replace") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if line.startswith("[") and line.endswith("]"):
                section = line[1:-1].strip()
            elif "=" in line and not line.startswith(";"):
                key, value = line.split("=", 1)
                entries.setdefault((section.lower(), key.strip().lower()),
                                   (value.strip(), number, f"[{section}]{key.strip()}"))
    return entries


def package_names(folder):
    """The names the packer stores for a folder's files, in lower case."""
    names = set()
    for top, _, files in os.walk(folder):
        for name in files:
            relative = os.path.relpath(os.path.join(top, name), folder)
            names.add(relative.replace(os.sep, "\\").lower())
    return names


def check_languages(setup, report):
    """{family: path} of the language files; checks their keys against English.lng."""
    files = sorted(f for f in os.listdir(setup) if f.lower().endswith(".lng"))
    english_name = next((f for f in files if f.lower() == "english.lng"), None)
    if english_name is None:
        report.error(os.path.join(setup, "English.lng"), 1, "the English language file is missing")
        return {}, {}
    english = read_ini(os.path.join(setup, english_name))
    families, inis = {}, {}
    for name in files:
        path = os.path.join(setup, name)
        ini = read_ini(path)
        inis[path] = ini
        # The setup reads a language file without "Family" as English.
        family = ini.get(("file", "family"), ("EN",))[0] or "EN"
        families.setdefault(family.upper(), path)
        missing = [english[k][2] for k in english if k not in ini and k[0] != "file"]
        if missing:
            count = "1 key of English.lng is" if len(missing) == 1 else f"{len(missing)} keys of English.lng are"
            report.warning(path, 1, f"{count} missing and shown in English: " + ", ".join(missing))
    return families, inis


def check_versions(script, settings, inis, report):
    def setting(name):
        element = settings.get(name.lower())
        return (element.attrs.get("value", ""), element.line) if element is not None else (None, None)

    version_id, id_line = setting("ProductVersionId")
    if version_id is None:
        return
    if not version_id.isdigit():
        report.error(script, id_line, f"\"ProductVersionId\" is \"{version_id}\", not a number")
        return
    number = int(version_id)
    major, minor = number // 1000, (number % 1000) // 10
    version, line = setting("ProductVersion")
    if version is not None and version != f"{major}.{minor:02d}":
        report.error(script, line, f"\"ProductVersion\" is \"{version}\" but \"ProductVersionId\" {number} "
                     f"is version {major}.{minor:02d}")
    version_no, line = setting("ProductVersionNo")
    if version_no is not None:
        parts = version_no.split(".")
        if (len(parts) != 4 or not all(p.isdigit() and int(p) <= 65535 for p in parts)
                or (int(parts[0]), int(parts[1])) != (major, minor)):
            report.error(script, line, f"\"ProductVersionNo\" is \"{version_no}\"; it must be four numbers "
                         f"starting with {major}.{minor} (\"ProductVersionId\" {number})")
    for path, ini in inis.items():
        value = ini.get(("file", "versionid"))
        if value and value[0] != version_id:
            report.error(path, value[1], f"\"VersionId\" is {value[0]} but the script's "
                         f"\"ProductVersionId\" is {version_id}")


def normalized(target):
    """A target as the setup compares it: "/" read as "\\", letter case ignored."""
    return target.replace("/", "\\").lower()


def target_problem(target):
    """Why a target would install somewhere other than it says, or None."""
    for match in re.finditer(r"\$([A-Za-z_]*)", target):
        if match.group(1) not in VARIABLES:
            return (f"unknown variable \"${match.group(1)}\" (the setup knows "
                    + ", ".join("$" + v for v in VARIABLES) + "; names match with case)")
    bare = re.sub(r"\$[A-Za-z_]+", "", target)
    if any(part and not part.strip(". ") for part in re.split(r"[\\/]", bare)):
        return "a \"..\" or dots-only part: a target names its folder without climbing out of it"
    if re.match(r"^[A-Za-z]:", target) or target.startswith(("\\", "/")):
        return ("a full path outside the places a setup may write to; start it with one of "
                + ", ".join(ROOTS) + " (the uninstaller removes nothing elsewhere)")
    return None


def check_targets(script, components, shortcuts, report):
    written = {}
    for entry in components:
        target = entry.attrs.get("name", "")
        if not target:
            continue
        problem = target_problem(target)
        if problem:
            report.error(script, entry.line, f"target \"{target}\": {problem}")
        family = entry.attrs.get("lang-family", "").upper()
        for other_family, other_line in written.get(normalized(target), []):
            if not family or not other_family or family == other_family:
                report.error(script, entry.line, f"target \"{target}\" is written on line {other_line} too: "
                             "the second would overwrite the first (give each a lang-family, or one name)")
                break
        written.setdefault(normalized(target), []).append((family, entry.line))
    for entry in shortcuts:
        name, leads_to = entry.attrs.get("name", ""), entry.text.strip()
        for text in (name, leads_to):
            problem = target_problem(text) if text else None
            if problem:
                report.error(script, entry.line, f"shortcut \"{text}\": {problem}")
        if leads_to and normalized(leads_to) not in written and normalized(leads_to) != normalized(UNINSTALLER):
            report.error(script, entry.line, f"shortcut \"{name}\" leads to \"{leads_to}\", which the setup "
                         "does not install (a <Components> target or $DEST\\Uninstall.exe)")


def check_attributes(script, entries, report):
    for entry in entries:
        for attribute in entry.attrs:
            if attribute.lower() not in FILE_ATTRIBUTES:
                near = difflib.get_close_matches(attribute.lower(), FILE_ATTRIBUTES, 1)
                hint = f" (did you mean \"{near[0]}\"?)" if near else ""
                report.error(script, entry.line, f"<File> attribute \"{attribute}\" is not one the setup "
                             f"reads{hint}; it reads " + ", ".join(FILE_ATTRIBUTES))


def check_wizard_images(setup, report):
    present = {name.lower() for name in os.listdir(setup)}
    for image in WIZARD_IMAGES:
        if image not in present:
            report.error(os.path.join(setup, image), 1, "the wizard's image is missing: every run of the "
                         "setup with a window would fail (docs/own-product.md lists the images and sizes)")


def rc_string(text):
    return 'L"' + text.replace('"', '""') + '"'


def version_rc(settings):
    """The VERSIONINFO resource: what Explorer's properties and a signing tool show."""
    def value(name):
        element = settings.get(name.lower())
        return element.attrs.get("value", "") if element is not None else ""

    name, version = value("ProductName"), value("ProductVersion")
    numbers = value("ProductVersionNo").split(".")
    if len(numbers) != 4 or not all(n.isdigit() for n in numbers):
        number = int(value("ProductVersionId")) if value("ProductVersionId").isdigit() else 0
        numbers = [str(number // 1000), str((number % 1000) // 10), "0", str(number)]
    strings = [("CompanyName", value("Publisher")), ("FileDescription", f"{name} Setup".strip()),
               ("FileVersion", ".".join(numbers)), ("ProductName", name),
               ("ProductVersion", version or ".".join(numbers))]
    if value("Publisher"):
        strings.append(("LegalCopyright", value("Publisher")))
    lines = ["// Made by tools/setupcheck from the script's product settings.",
             "1 VERSIONINFO",
             f"FILEVERSION {','.join(numbers)}",
             f"PRODUCTVERSION {','.join(numbers)}",
             "FILEFLAGSMASK 0x3f", "FILEFLAGS 0", "FILEOS 0x40004", "FILETYPE 1", "FILESUBTYPE 0",
             "BEGIN", '  BLOCK "StringFileInfo"', "  BEGIN", '    BLOCK "040904b0"', "    BEGIN"]
    lines += [f'      VALUE "{key}", {rc_string(text)}' for key, text in strings if text]
    lines += ["    END", "  END", '  BLOCK "VarFileInfo"', "  BEGIN", '    VALUE "Translation", 0x409, 1200',
              "  END", "END", ""]
    return "\n".join(lines)


def check(setup, product, report):
    """The product's settings by lower-case name, or None when the script could not be read."""
    script = os.path.join(setup, "Install.xml")
    if not os.path.isfile(script):
        report.error(script, 1, "the installer script is missing")
        return None
    families, inis = check_languages(setup, report)
    root = parse_xml(script, report)
    if root is None:
        return None
    held = package_names(setup) | package_names(product)
    node = root.child("product")
    if node is None:
        report.error(script, root.line, "no <product> element: the setup would install nothing")
        return None
    settings_node = node.child("settings")
    settings = {s.attrs.get("name", "").lower(): s for s in settings_node.all("setting")} if settings_node else {}
    if not settings.get("productname") or not settings["productname"].attrs.get("value"):
        report.error(script, (settings_node or node).line, "no \"ProductName\" setting")
    components = node.child("components")
    if components is None or not components.all("file"):
        report.error(script, node.line, "no <Components> with <File> entries: the setup would install nothing")

    def files_of(group):
        return group.all("file") if group is not None else []

    setup_node = root.child("setup")
    license_node = setup_node.child("license") if setup_node is not None else None
    for kind, entries in (("component", files_of(components)), ("licence", files_of(license_node))):
        for entry in entries:
            target = entry.attrs.get("name", "")
            if not target:
                report.error(script, entry.line, f"a {kind} <File> without a \"name\"")
                continue
            stored = (entry.text.strip() or target.replace("/", "\\").rsplit("\\", 1)[-1]).replace("/", "\\")
            if stored.lower() not in held:
                report.error(script, entry.line, f"{kind} file \"{stored}\" is in neither the setup folder "
                             f"({setup}) nor the product folder ({product})")
            family = entry.attrs.get("lang-family", "")
            if family and family.upper() not in families:
                report.error(script, entry.line, f"language family \"{family}\" has no language file "
                             f"(a .lng whose [File] Family is {family})")
    shortcuts = node.child("shortcuts")
    actions = node.child("actions")
    check_attributes(script, files_of(components) + files_of(shortcuts) + files_of(actions)
                     + files_of(license_node), report)
    check_targets(script, files_of(components), files_of(shortcuts), report)
    check_wizard_images(setup, report)
    check_versions(script, settings, inis, report)
    return settings


def main(argv):
    rc = None
    if len(argv) == 5 and argv[3] == "--version-rc":
        rc, argv = argv[4], argv[:3]
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    report = Report()
    for folder in argv[1:]:
        if not os.path.isdir(folder):
            report.error(folder, 1, "no such folder")
    settings = None if report.errors else check(argv[1], argv[2], report)
    if report.errors:
        return 1
    if rc:
        with open(rc, "w", encoding="utf-8") as f:
            f.write(version_rc(settings))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
