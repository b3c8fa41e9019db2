#!/usr/bin/env python3
"""Writes src/game/game_data.cpp: the game's item and spell tables as this
program's data, from the modern port's source tree (its text data files and
headers hold the numbers). Usage: make_game_data.py PORT_SOURCE_DIR > src/game/game_data.cpp"""
import csv
import re
import sys
from pathlib import Path

root = Path(sys.argv[1])


def enum_values(header, name, prefix):
    text = (root / header).read_text()
    body = re.search(r"enum (?:class )?" + name + r"\b[^{]*\{(.*?)\n\};", text, re.S).group(1)
    body = re.sub(r"//[^\n]*|/\*.*?\*/", "", body, flags=re.S)
    values, nxt = {}, 0
    for part in body.split(","):
        part = part.strip()
        if not part:
            continue
        key, _, val = part.partition("=")
        key, val = key.strip(), val.strip()
        if val:
            val = val.replace("static_cast<uint8_t>(-1)", "255")
            short = val[len(prefix):] if val.startswith(prefix) else val
            if short in values:
                nxt = values[short]
            else:
                nxt = eval(re.sub(r"(\d)U", r"\1", val), {}, {})  # noqa: S307 (numbers and shifts only)
        values[key[len(prefix):] if key.startswith(prefix) else key] = nxt
        nxt += 1
    return values


cursors = enum_values("Source/itemdat.h", "item_cursor_graphic", "ICURS_")
types = enum_values("Source/itemdat.h", "ItemType", "")
uniques_base = enum_values("Source/itemdat.h", "unique_base_item", "UITYPE_")
misc = enum_values("Source/itemdat.h", "item_misc_id", "IMISC_")
effects = enum_values("Source/itemdat.h", "item_effect_type", "IPL_")
specials = enum_values("Source/itemdat.h", "ItemSpecialEffect", "")
spells = enum_values("Source/spelldat.h", "SpellID", "")
classes = {"None": 0, "Weapon": 1, "Armor": 2, "Misc": 3, "Gold": 4, "Quest": 5}
locations = {"None": 0, "One-handed": 1, "Two-handed": 2, "Armor": 3, "Helm": 4, "Ring": 5,
             "Amulet": 6, "Unequippable": 7, "Belt": 8}
affix_types = {"Misc": 1, "Bow": 2, "Staff": 4, "Weapon": 8, "Shield": 16, "Armor": 32}
alignments = {"Any": 0, "Evil": 1, "Good": 2}
magic_types = {"Fire": 0, "Lightning": 1, "Magic": 2}


def rows(path):
    with open(root / path, newline="") as f:
        return list(csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE))


def text(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def num(s):
    return int(s) if s else 0


def flag_list(s, table):
    v = 0
    for part in filter(None, (p.strip() for p in s.split(","))):
        v |= table[part]
    return v


out = []
w = out.append
w("// The game's item and spell tables, in the modern port's numbering (its")
w("// base item rows are the Hellfire table; retail and shareware numbers are")
w("// mapped to it in tables.cpp). Written by scripts/make_game_data.py: edit")
w("// the script, not this file.")
w("// clang-format off")
w('#include "game/tables.h"')
w("")
w("namespace itemview::game {")
w("")
items = rows("assets/txtdata/items/itemdat.tsv")
w(f"const std::array<BaseItem, {len(items)}> kBaseItems = {{{{")
for r in items:
    w(f"    {{{text(r['name'])}, {text(r['shortName'])}, {num(r['dropRate'])}, {classes[r['class']]}, "
      f"{locations[r['equipType']]}, {cursors[r['cursorGraphic']] if r['cursorGraphic'] else 255}, "
      f"{types[r['itemType']]}, {uniques_base[r['uniqueBaseItem']]}, {num(r['minMonsterLevel'])}, "
      f"{num(r['durability'])}, {num(r['minDamage'])}, {num(r['maxDamage'])}, {num(r['minArmor'])}, "
      f"{num(r['maxArmor'])}, {num(r['minStrength'])}, {num(r['minMagic'])}, {num(r['minDexterity'])}, "
      f"{hex(flag_list(r['specialEffects'], specials))}u, {misc[r['miscId']]}, {spells[r['spell']]}, "
      f"{num(r['value'])}}},")
w("}};")
w("")
for name, path in (("kPrefixes", "item_prefixes.tsv"), ("kSuffixes", "item_suffixes.tsv")):
    affixes = rows("assets/txtdata/items/" + path)
    w(f"const std::array<Affix, {len(affixes)}> {name} = {{{{")
    for r in affixes:
        w(f"    {{{text(r['name'])}, {{{effects[r['power']]}, {num(r['power.value1'])}, {num(r['power.value2'])}}}, "
          f"{num(r['minLevel'])}, {flag_list(r['itemTypes'], affix_types)}, {alignments[r['alignment']]}, "
          f"{str(r['doubleChance'] == 'true').lower()}, {str(r['useful'] == 'true').lower()}, "
          f"{num(r['minVal'])}, {num(r['maxVal'])}, {num(r['multVal'])}}},")
    w("}};")
    w("")
uniq = rows("assets/txtdata/items/unique_itemdat.tsv")
w(f"const std::array<UniqueItem, {len(uniq)}> kUniqueItems = {{{{")
for r in uniq:
    powers = []
    for i in range(6):
        p = r.get(f"power{i}") or ""
        if not p:
            break
        powers.append(f"{{{effects[p]}, {num(r[f'power{i}.value1'])}, {num(r[f'power{i}.value2'])}}}")
    graphic = cursors[r["cursorGraphic"]] if r["cursorGraphic"] else 255
    w(f"    {{{text(r['name'])}, {graphic}, {uniques_base[r['uniqueBaseItem']]}, {num(r['minLevel'])}, "
      f"{num(r['value'])}, {len(powers)}, {{{{{', '.join(powers)}}}}}}},")
w("}};")
w("")
sp = rows("assets/txtdata/spells/spelldat.tsv")
w(f"const std::array<Spell, {len(sp) + 1}> kSpells = {{{{")
w('    {"", 0, 0, 0, 0, 0, 0, 0, 0},')
for r in sp:
    mt = next((magic_types[f] for f in r["flags"].split(",") if f in magic_types), 0)
    w(f"    {{{text(r['name'])}, {num(r['bookCost10']) * 10}, {num(r['staffCost10']) * 10}, {mt}, "
      f"{num(r['bookLevel'])}, {num(r['staffLevel'])}, {num(r['minIntelligence'])}, "
      f"{num(r['staffMin'])}, {num(r['staffMax'])}}},")
w("}};")
w("")
w("}  // namespace itemview::game")
print("\n".join(out))
