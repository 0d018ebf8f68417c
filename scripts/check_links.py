#!/usr/bin/env python3
"""Checks that the CMake links between the modules under src/ match their includes.

Every target of src/*/CMakeLists.txt (add_library, add_executable) owns its sources and the
headers beside them; a header without a source of its own needs no link. A module that includes another module's header must link it (directly or through the
modules it links); a direct link to a module of ours that no file includes is an error too.
The folders depend in one direction only, core <- link <- convert <- record <- analysis <-
ui / publish <- app / tools: a file under src/ or tools/ includes from its own folder or from
folders to its left, never from one to its right (ui and publish stand side by side and include
neither the other, as do app and tools), and tools/ (qelvo-cli, the simulator), which has no
widget, includes nothing of ui/ either.
Prints each mismatch and exits 1 when there is one.
"""
import pathlib
import re
import sys

# The tree to check: this repository, or the one named as the argument (the tests plant faults
# in a copy).
root = pathlib.Path(sys.argv[1]).resolve() if len(sys.argv) > 1 else pathlib.Path(
    __file__).resolve().parent.parent
src = root / "src"

targets = {}  # name -> {"dir": Path, "sources": [Path], "links": set}
for cmake in sorted(src.rglob("CMakeLists.txt")):
    text = re.sub(r"#[^\n]*", "", cmake.read_text())
    for kind, name, body in re.findall(r"add_(library|executable)\((\w+)([^)]*)\)", text):
        sources = [cmake.parent / w for w in body.split() if w.endswith(".cpp")]
        targets[name] = {"dir": cmake.parent, "sources": sources, "links": set()}
    for name, body in re.findall(r"target_link_libraries\((\w+)([^)]*)\)", text):
        if name in targets:
            targets[name]["links"] |= {w for w in body.split() if w.startswith("qelvo_")}

owner = {}  # path relative to src -> target
for name, t in targets.items():
    for s in t["sources"]:
        owner[s.relative_to(src).as_posix()] = name
        header = s.with_suffix(".h")
        if header.exists():
            owner[header.relative_to(src).as_posix()] = name
def files_of(name):
    return [src / p for p, n in owner.items() if n == name]


def closure(name, seen=None):
    seen = set() if seen is None else seen
    for link in targets[name]["links"]:
        if link in targets and link not in seen:
            seen.add(link)
            closure(link, seen)
    return seen


include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
problems = []
for name in sorted(targets):
    used = {}
    for f in files_of(name):
        for inc in include.findall(f.read_text(errors="replace")):
            other = owner.get(inc)
            if other and other != name:
                used.setdefault(other, f.relative_to(root).as_posix())
    reach = closure(name)
    for other, where in sorted(used.items()):
        if other not in reach:
            problems.append(f"{name} includes {other} ({where}) but does not link it")
    for link in sorted(targets[name]["links"]):
        if link in targets and link not in used:
            problems.append(f"{name} links {link} but includes none of its headers")

layers = {"core": 0, "link": 1, "convert": 2, "record": 3, "analysis": 4, "ui": 5, "publish": 5,
          "app": 6, "tools": 6}
# The command line and its tools run without a window: the window's widgets in ui/ are not
# theirs to include (what both need lives left of ui/, in analysis/ and below).
widget_free = {"tools": {"ui"}}
tools = root / "tools"
# tools/ includes its own headers by the folder below it ("cli/cli.h").
tool_folders = {d.name for d in tools.iterdir() if d.is_dir()} if tools.is_dir() else set()
for f in sorted([*src.rglob("*"), *tools.rglob("*")]):
    if f.suffix not in (".cpp", ".h"):
        continue
    # A file of tools/ stands in the folder tools; one of src/ in its first folder there.
    here = "tools" if f.is_relative_to(tools) else f.relative_to(src).parts[0]
    if here not in layers:
        continue
    for inc in include.findall(f.read_text(errors="replace")):
        there = inc.split("/")[0]
        there = "tools" if there in tool_folders else there
        if there == here or there not in layers:
            continue
        if layers[there] >= layers[here]:
            problems.append(f"{f.relative_to(root).as_posix()} includes {inc}: {there}/ is not "
                            f"left of {here}/")
        elif there in widget_free.get(here, ()):
            problems.append(f"{f.relative_to(root).as_posix()} includes {inc}: {here}/ has no "
                            f"widget and includes no {there}/")

for p in problems:
    print("check_links:", p)
sys.exit(1 if problems else 0)
