#!/usr/bin/env python3
"""Adds up the test reports of the given build trees into one line:
GoogleTest XML reports (one per test executable), test executables that
failed without a report (a crash), and fuzz results."""
import glob
import os
import sys
import xml.etree.ElementTree as ET

passed = failed = skipped = 0
for build in sys.argv[1:]:
    reports = set()
    for f in glob.glob(os.path.join(build, "test-results", "*.xml")):
        reports.add(os.path.splitext(os.path.basename(f))[0])
        try:
            root = ET.parse(f).getroot()
        except ET.ParseError:
            print(f"summary: unreadable report {f}")
            failed += 1
            continue
        for case in root.iter("testcase"):
            if case.find("failure") is not None:
                failed += 1
            elif case.get("result") == "skipped" or case.find("skipped") is not None:
                skipped += 1
            else:
                passed += 1
    last_failed = os.path.join(build, "Testing", "Temporary", "LastTestsFailed.log")
    if os.path.exists(last_failed):
        for line in open(last_failed):
            name = line.strip().split(":", 1)[-1]
            if name and name not in reports:
                print(f"summary: {name} failed without a report")
                failed += 1
    for f in glob.glob(os.path.join(build, "fuzz-results", "*.result")):
        if open(f).read().strip() == "pass":
            passed += 1
        else:
            failed += 1
line = f"{passed} passed, {failed} failed"
if skipped:
    line += f", {skipped} skipped"
print(line)
sys.exit(1 if failed else 0)
