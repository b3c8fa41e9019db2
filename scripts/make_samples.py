#!/usr/bin/env python3
"""Writes the sample items of samples/ in all three item-file formats.

Each item is a 368-byte record: the game's item structure (Diablo 1.09) as it
lies in memory, members at their offsets, little-endian, padding zero. ITM and
MIF put their header before it. The samples are items as the game makes them:
base items with their real damage, armor, durability and requirements, and
real prefixes, suffixes and a unique item with their effect codes and values.
Run from anywhere: python3 scripts/make_samples.py
"""
import pathlib
import struct

ITM_HEADER = b"ITM01.I'll get that al'Thor!" + bytes(4)
MIF_HEADER = b"MANDRAK ITEM DUMP FILE v1" + bytes(1)

# (offset, struct format) of the members the samples set; the rest stay zero.
# "64s" is a name: its characters, then NUL bytes to the end of the field.
MEMBERS = {
    "_iSeed": (0, "<i"), "_iCreateInfo": (4, "<H"), "_itype": (8, "<i"),
    "_iAnimLen": (28, "<i"), "_iAnimFrame": (32, "<i"), "_iAnimWidth": (36, "<i"),
    "_iAnimWidth2": (40, "<i"), "_iSelFlag": (48, "<b"), "_iIdentified": (56, "<i"),
    "_iMagical": (60, "<b"), "_iName": (61, "64s"), "_iIName": (125, "64s"),
    "_iLoc": (189, "<b"), "_iClass": (190, "<b"), "_iCurs": (192, "<i"),
    "_ivalue": (196, "<i"), "_iIvalue": (200, "<i"), "_iMinDam": (204, "<i"),
    "_iMaxDam": (208, "<i"), "_iAC": (212, "<i"), "_iFlags": (216, "<I"),
    "_iMiscId": (220, "<i"), "_iSpell": (224, "<i"), "_iCharges": (228, "<i"),
    "_iMaxCharges": (232, "<i"), "_iDurability": (236, "<i"), "_iMaxDur": (240, "<i"),
    "_iPLDam": (244, "<i"), "_iPLToHit": (248, "<i"), "_iPLAC": (252, "<i"),
    "_iPLStr": (256, "<i"), "_iPLMag": (260, "<i"), "_iPLDex": (264, "<i"),
    "_iPLVit": (268, "<i"), "_iPLFR": (272, "<i"), "_iPLLR": (276, "<i"),
    "_iPLMR": (280, "<i"), "_iPLMana": (284, "<i"), "_iPLHP": (288, "<i"),
    "_iPLDamMod": (292, "<i"), "_iPLGetHit": (296, "<i"), "_iPLLight": (300, "<i"),
    "_iUid": (308, "<i"), "_iPrePower": (332, "<b"), "_iSufPower": (333, "<b"),
    "_iVAdd1": (336, "<i"), "_iVMult1": (340, "<i"), "_iVAdd2": (344, "<i"),
    "_iVMult2": (348, "<i"), "_iMinStr": (352, "<b"), "_iMinMag": (353, "<B"),
    "_iMinDex": (354, "<b"), "_iStatFlag": (356, "<i"), "IDidx": (360, "<i"),
}

LIFE = 64  # hit-point and mana bonuses are stored in sixty-fourths of a point
NONE = -1  # no prefix or suffix

# The game's codes the samples use.
QUALITY_NORMAL, QUALITY_MAGIC, QUALITY_UNIQUE = 0, 1, 2
LOC_ONEHAND, LOC_TWOHAND, LOC_ARMOR, LOC_HELM, LOC_RING = 1, 2, 3, 4, 5
CLASS_WEAPON, CLASS_ARMOR, CLASS_MISC = 1, 2, 3
TYPE_SWORD, TYPE_LARMOR, TYPE_HELM, TYPE_STAFF, TYPE_RING = 1, 6, 7, 10, 12
MISC_STAFF, MISC_RING = 23, 25
SPELL_FIREBOLT = 1
EFFECT_DAMP, EFFECT_ALLRES, EFFECT_LIGHTRES = 0x02, 0x0B, 0x09
EFFECT_MAG, EFFECT_LIFE, EFFECT_DAMMOD = 0x15, 0x1F, 0x3D
UNIQUE_GLADIATORS_BANE = 70

# Every item lies still on the ground: its drop animation has ended.
GROUND = dict(_iAnimWidth=96, _iAnimWidth2=16, _iSelFlag=1, _iStatFlag=1)

ITEMS = {
    # A plain Short Sword, as it drops; normal items need no identification.
    "ShortSword": dict(
        GROUND, _iSeed=0x059E1C3A, _iCreateInfo=3, _itype=TYPE_SWORD, _iAnimLen=13,
        _iAnimFrame=13, _iName="Short Sword", _iIName="Short Sword", _iLoc=LOC_ONEHAND,
        _iClass=CLASS_WEAPON, _iCurs=64, _ivalue=120, _iIvalue=120, _iMinDam=2, _iMaxDam=6,
        _iDurability=24, _iMaxDur=24, _iPrePower=NONE, _iSufPower=NONE, _iMinStr=18,
        IDidx=114),
    # Brutal (+81-95% damage) Long Sword of gore (+9-12 damage points).
    "BrutalLongSwordOfGore": dict(
        GROUND, _iSeed=-0x37EEBD81, _iCreateInfo=26, _itype=TYPE_SWORD, _iAnimLen=13,
        _iAnimFrame=13, _iIdentified=1, _iMagical=QUALITY_MAGIC, _iName="Long Sword",
        _iIName="Brutal Long Sword of gore", _iLoc=LOC_ONEHAND, _iClass=CLASS_WEAPON,
        _iCurs=60, _ivalue=350, _iIvalue=15000, _iMinDam=2, _iMaxDam=10, _iDurability=31,
        _iMaxDur=40, _iPLDam=88, _iPLDamMod=11, _iPrePower=EFFECT_DAMP,
        _iSufPower=EFFECT_DAMMOD, _iVAdd1=1800, _iVMult1=10, _iVAdd2=4700, _iVMult2=8,
        _iMinStr=30, _iMinDex=30, IDidx=120),
    # The unique Studded Leather Armor: armor class 25, -2 damage from
    # enemies, +200% durability, -3 to all attributes.
    "GladiatorsBane": dict(
        GROUND, _iSeed=0x2B60E105, _iCreateInfo=0x28C, _itype=TYPE_LARMOR, _iAnimLen=15,
        _iAnimFrame=15, _iIdentified=1, _iMagical=QUALITY_UNIQUE, _iName="Studded Leather Armor",
        _iIName="The Gladiator's Bane", _iLoc=LOC_ARMOR, _iClass=CLASS_ARMOR, _iCurs=107,
        _ivalue=700, _iIvalue=3450, _iAC=25, _iDurability=135, _iMaxDur=135, _iPLStr=-3,
        _iPLMag=-3, _iPLDex=-3, _iPLVit=-3, _iPLGetHit=-2, _iUid=UNIQUE_GLADIATORS_BANE,
        _iPrePower=NONE, _iSufPower=NONE, _iMinStr=20, IDidx=61),
    # Topaz (+10-15% all resistances) Great Helm of the lion (+51-60 life).
    "TopazGreatHelmOfTheLion": dict(
        GROUND, _iSeed=0x6D77089B, _iCreateInfo=30, _itype=TYPE_HELM, _iAnimLen=13,
        _iAnimFrame=13, _iIdentified=1, _iMagical=QUALITY_MAGIC, _iName="Great Helm",
        _iIName="Topaz Great Helm of the lion", _iLoc=LOC_HELM, _iClass=CLASS_ARMOR,
        _iCurs=98, _ivalue=400, _iIvalue=26420, _iAC=14, _iDurability=57, _iMaxDur=60,
        _iPLFR=15, _iPLLR=15, _iPLMR=15, _iPLHP=55 * LIFE, _iPrePower=EFFECT_ALLRES,
        _iSufPower=EFFECT_LIFE, _iVAdd1=5000, _iVMult1=3, _iVAdd2=13250, _iVMult2=11,
        _iMinStr=50, IDidx=53),
    # Sapphire (+51-60% lightning resistance) Ring of wizardry (+21-30 magic).
    "SapphireRingOfWizardry": dict(
        GROUND, _iSeed=-0x6EFDC12C, _iCreateInfo=28, _itype=TYPE_RING, _iAnimLen=13,
        _iAnimFrame=13, _iIdentified=1, _iMagical=QUALITY_MAGIC, _iName="Ring",
        _iIName="Sapphire Ring of wizardry", _iLoc=LOC_RING, _iClass=CLASS_MISC, _iCurs=12,
        _ivalue=1000, _iIvalue=28700, _iMiscId=MISC_RING, _iPLMag=25, _iPLLR=55,
        _iPrePower=EFFECT_LIGHTRES, _iSufPower=EFFECT_MAG, _iVAdd1=18550, _iVMult1=5,
        _iVAdd2=7600, _iVMult2=10, IDidx=151),
    # A Short Staff with Firebolt charges, not yet identified.
    "StaffOfFirebolt": dict(
        GROUND, _iSeed=0x0E5CA021, _iCreateInfo=8, _itype=TYPE_STAFF, _iAnimLen=13,
        _iAnimFrame=13, _iName="Short Staff of Firebolt", _iIName="Short Staff of Firebolt",
        _iLoc=LOC_TWOHAND, _iClass=CLASS_WEAPON, _iCurs=109, _ivalue=480, _iIvalue=480,
        _iMinDam=2, _iMaxDam=4, _iMiscId=MISC_STAFF, _iSpell=SPELL_FIREBOLT, _iCharges=37,
        _iMaxCharges=45, _iDurability=20, _iMaxDur=25, _iPrePower=NONE, _iSufPower=NONE,
        _iMinMag=15, IDidx=146),
}


def record(values):
    image = bytearray(368)
    for name, value in values.items():
        offset, form = MEMBERS[name]
        if isinstance(value, str):
            value = value.encode("cp1252")
        packed = struct.pack(form, value)
        image[offset:offset + len(packed)] = packed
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
