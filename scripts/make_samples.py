#!/usr/bin/env python3
"""Writes the sample items of samples/ in all three item-file formats.

Each item is a 368-byte record laid out as the item files store it (bytes,
little-endian 32-bit integers and fixed-width 8-bit texts); ITM and MIF put
their header before it. Run from anywhere: python3 scripts/make_samples.py
"""
import pathlib
import struct

ITM_HEADER = b"ITM01.I'll get that al'Thor!" + bytes(4)
MIF_HEADER = b"MANDRAK ITEM DUMP FILE v1" + bytes(1)

# (offset, width, kind) of every field the samples set; the rest stay zero.
FIELDS = {
    "Raw0": (0, 1, "b"), "Raw1": (1, 1, "b"), "Raw2": (2, 1, "b"), "Raw3": (3, 1, "b"),
    "Table": (4, 1, "b"), "Raw5": (5, 1, "b"), "Raw8": (8, 1, "b"),
    "Raw56": (56, 4, "i"), "DColor": (60, 1, "b"),
    "UName": (61, 64, "t"), "IName": (125, 64, "t"),
    "Put": (189, 1, "b"), "DStat": (190, 1, "b"),
    "InvGfx": (192, 4, "i"), "UPrice": (196, 4, "i"), "IPrice": (200, 4, "i"),
    "MinDam": (204, 4, "i"), "MaxDam": (208, 4, "i"), "Armor": (212, 4, "i"),
    "Raw216": (216, 4, "i"), "Spell": (224, 4, "i"), "CurChr": (228, 4, "i"),
    "MaxChr": (232, 4, "i"), "CurDur": (236, 4, "i"), "MaxDur": (240, 4, "i"),
    "DamBon": (244, 4, "i"), "ToHit": (248, 4, "i"), "ABon": (252, 4, "i"),
    "StrBon": (256, 4, "i"), "MagBon": (260, 4, "i"), "DexBon": (264, 4, "i"),
    "VitBon": (268, 4, "i"), "Fir": (272, 4, "i"), "Lit": (276, 4, "i"), "Mag": (280, 4, "i"),
    "Mana": (284, 4, "i"), "HP": (288, 4, "i"), "Extra": (292, 4, "i"),
    "Raw308": (308, 4, "i"), "FirMin": (312, 4, "i"), "FirMax": (316, 4, "i"),
    "LitMin": (320, 4, "i"), "LitMax": (324, 4, "i"), "Prefix": (332, 1, "b"),
    "Suffix": (333, 1, "b"),
}

LIFE = 64  # hit-point and mana bonuses are stored in sixty-fourths of a point

ITEMS = {
    "ShortSword": dict(
        Raw0=0x3A, Raw1=0x1C, Raw2=0x9E, Raw3=0x05, Table=1, Raw56=1, DColor=0,
        UName="Short Sword", IName="Short Sword", Put=1, DStat=1, InvGfx=64,
        UPrice=120, IPrice=120, MinDam=2, MaxDam=6, CurDur=24, MaxDur=24,
        Prefix=255, Suffix=255),
    "BrutalLongSwordOfGore": dict(
        Raw0=0x7F, Raw1=0x42, Raw2=0x11, Raw3=0xC8, Table=2, Raw56=1, DColor=1,
        UName="Long Sword", IName="Brutal Long Sword of gore", Put=1, DStat=1, InvGfx=61,
        UPrice=250, IPrice=6740, MinDam=2, MaxDam=10, CurDur=31, MaxDur=40,
        DamBon=74, Extra=9, Raw216=2, Prefix=4, Suffix=18),
    "GladiatorsBane": dict(
        Raw0=0x05, Raw1=0xE1, Raw2=0x60, Raw3=0x2B, Table=3, Raw56=1, DColor=3,
        UName="Studded Leather Armor", IName="Gladiator's Bane", Put=3, DStat=1,
        InvGfx=155, UPrice=550, IPrice=3450, Armor=46, ABon=40, CurDur=255, MaxDur=255,
        MagBon=-3, DexBon=-3, Raw216=3, Raw308=6, Prefix=255, Suffix=255),
    "TopazGreatHelmOfTheLion": dict(
        Raw0=0x9B, Raw1=0x08, Raw2=0x77, Raw3=0x6D, Table=1, Raw56=1, DColor=1,
        UName="Great Helm", IName="Topaz Great Helm of the lion", Put=2, DStat=1,
        InvGfx=98, UPrice=400, IPrice=9875, Armor=14, CurDur=57, MaxDur=60,
        Fir=15, Lit=15, Mag=15, HP=30 * LIFE, Prefix=31, Suffix=40),
    "SapphireRingOfWizardry": dict(
        Raw0=0xD4, Raw1=0x3E, Raw2=0x02, Raw3=0x91, Table=2, Raw56=1, DColor=1,
        UName="Ring", IName="Sapphire Ring of wizardry", Put=5, DStat=1, InvGfx=12,
        UPrice=1000, IPrice=28600, Lit=48, MagBon=25, Mana=24 * LIFE + 32,
        Prefix=27, Suffix=43),
    "StaffOfFirebolt": dict(
        Raw0=0x21, Raw1=0xA0, Raw2=0x5C, Raw3=0x0E, Table=1, Raw56=1, DColor=1,
        UName="Short Staff", IName="Short Staff of Firebolt", Put=4, DStat=1, InvGfx=109,
        UPrice=30, IPrice=1330, MinDam=2, MaxDam=4, CurDur=20, MaxDur=25,
        Spell=1, CurChr=37, MaxChr=45, Prefix=255, Suffix=255),
}


def record(values):
    image = bytearray(368)
    for name, value in values.items():
        offset, width, kind = FIELDS[name]
        if kind == "b":
            image[offset] = value
        elif kind == "i":
            image[offset:offset + 4] = struct.pack("<i", value)
        else:
            text = value.encode("cp1252")
            image[offset:offset + len(text)] = text  # the rest of the field stays NUL
    return bytes(image)


def main():
    folder = pathlib.Path(__file__).resolve().parent.parent / "samples"
    folder.mkdir(exist_ok=True)
    for name, values in ITEMS.items():
        image = record(values)
        (folder / f"{name}.ITM").write_bytes(ITM_HEADER + image)
        (folder / f"{name}.DIE").write_bytes(image)
        (folder / f"{name}.MIF").write_bytes(MIF_HEADER + image)


if __name__ == "__main__":
    main()
