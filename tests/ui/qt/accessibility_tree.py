"""The Qt window as a screen reader finds it through AT-SPI.

Run under its own session bus and display: starts itemview on an item with
accessibility on, waits for it on the accessibility bus and walks its tree:
the twelve groups in tab order, each named for its group, holding each
caption's label and then the box it names, with the value itemtool shows.
Then, on a save game, the Save Game window: announced as a window of its
own, its rows read cell by cell with every word once, as `itemtool items`
lists them.

usage: accessibility_tree.py ITEMVIEW ITEMTOOL ITEM LAYOUT_H [SAVE]
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import time

import pyatspi

itemview, itemtool, item, layout_h = sys.argv[1:5]
save = sys.argv[5] if len(sys.argv) > 5 else None
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


# The groups as itemtool shows them: captions and values in tab order, a blank
# line between groups; the groups' names from the shared layout.
shown = subprocess.run([itemtool, "show", item], check=True, capture_output=True, text=True).stdout
groups = []
for block in shown.split("\n\n")[1:]:
    rows = [line.strip() for line in block.splitlines() if line.strip()]
    groups.append([tuple(re.split(r"(?<=:)\s+", row, maxsplit=1) + [""])[:2] for row in rows])
with open(layout_h, encoding="utf-8") as f:
    group_names = re.findall(r'\{\.name = "fr\w+", \.caption = "([^"]+)",', f.read())
assert len(groups) == 12 and len(group_names) == 12, (len(groups), group_names)

desktop = pyatspi.Registry.getDesktop(0)  # starts the accessibility bus first
home = tempfile.mkdtemp()
env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", HOME=home,
           XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_DATA_HOME=os.path.join(home, "data"))


def windows_of(program, count):
    """The program's top-level windows as AT-SPI lists them, once `count` are there."""
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        for app in desktop:
            if app is not None and app.name == "itemview" and app.get_process_id() == program.pid:
                windows = [c for c in app if c is not None]
                if len(windows) >= count:
                    return windows
        time.sleep(0.1)
    raise AssertionError(f"itemview did not show {count} windows on the accessibility bus")


def descendants(node, role):
    found = [node] if node.getRole() == role else []
    for child in node:
        if child is not None:
            found += descendants(child, role)
    return found


program = subprocess.Popen([itemview, item], env=env)
try:
    windows = windows_of(program, 1)
    check([w.getRole() for w in windows] == [pyatspi.ROLE_FRAME],
          f"windows: {[w.getRoleName() for w in windows]}")
    window = windows[0]
    check(window.name.startswith("Quib's Item Viewer - "), f"window named {window.name!r}")

    client = [c for c in window if c.getRole() != pyatspi.ROLE_MENU_BAR]
    assert len(client) == 1, [c.getRoleName() for c in client]
    panels = list(client[0])
    check([p.getRole() for p in panels] == [pyatspi.ROLE_PANEL] * 12,
          f"groups: {[p.getRoleName() for p in panels]}")
    check([p.name for p in panels] == group_names,
          f"group names {[p.name for p in panels]} != {group_names}")
    boxes = 0
    for panel, rows in zip(panels, groups):
        children = list(panel)
        check(len(children) == 2 * len(rows), f"{panel.name}: {len(children)} children")
        for (caption, value), label, box in zip(rows, children[0::2], children[1::2]):
            where = f"{panel.name} / {caption}"
            check(label.getRole() == pyatspi.ROLE_LABEL and label.name == caption,
                  f"{where}: label {label.getRoleName()} {label.name!r}")
            check(box.getRole() == pyatspi.ROLE_TEXT, f"{where}: box is {box.getRoleName()}")
            check(box.name == caption, f"{where}: box named {box.name!r}")
            text = box.queryText()
            check(text.getText(0, -1) == value,
                  f"{where}: box holds {text.getText(0, -1)!r}, itemtool shows {value!r}")
            labelled_by = [r for r in box.getRelationSet()
                           if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
            check(len(labelled_by) == 1 and labelled_by[0].getTarget(0) == label,
                  f"{where}: not labelled by its label")
            boxes += 1
    check(boxes == 36, f"{boxes} boxes")
finally:
    program.terminate()
    program.wait(timeout=10)

if save:
    # The items as itemtool lists them.
    listed = json.loads(subprocess.run([itemtool, "items", "--json", save], check=True,
                                       capture_output=True, text=True).stdout)
    titles = [item["title"] for item in listed["items"]]
    program = subprocess.Popen([itemview, save], env=env)
    try:
        windows = windows_of(program, 2)
        saves = [w for w in windows if w.name.startswith("Save Game - ")]
        check(len(saves) == 1, f"windows named {[w.name for w in windows]}")
        check(all(w.getRole() == pyatspi.ROLE_FRAME for w in windows),
              f"windows announced as {[w.getRoleName() for w in windows]}")
        trees = descendants(saves[0], pyatspi.ROLE_TREE) if saves else []
        check(len(trees) == 1 and trees[0].name == "Items in the save",
              f"lists: {[t.name for t in trees]}")
        # The cells row by row, Place and Item: a group's row has no item.
        cells = [c.name for c in (trees[0] if trees else [])
                 if c is not None and c.getRole() == pyatspi.ROLE_TABLE_CELL]
        rows = [list(row) for row in zip(cells[0::2], cells[1::2]) if row[1]]
        check(len(rows) == len(titles) > 0, f"{len(rows)} item rows, itemtool lists {len(titles)}")
        for cells, title in zip(rows, titles):
            check(cells[1].startswith(title) and title not in cells[0],
                  f"row read as {cells}, itemtool lists {title!r}")
    finally:
        program.terminate()
        program.wait(timeout=10)

for failure in failures:
    print("FAIL:", failure)
print(f"{len(failures)} failures in 12 groups" + (" and the Save Game window" if save else ""))
sys.exit(1 if failures else 0)
