#!/usr/bin/env python3
"""Writes the shipped path sections, their tile sets and the tile pictures under assets/maps.

The sections are drawn below as three lines of text each (the top row first), one character
a cell, with a second drawing for the objects on the cells. The files it writes are ordinary
Tiled maps (the older JSON form, "JSON map files [Tiled 1.1]"): open them in the Tiled
editor, change them there and keep them; run this script only to start over.

    python3 tools/sections/sections.py          # rewrites assets/maps
"""
import json
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "maps")
TILE = 24

# Terrain tiles (ids 1-16) and object tiles (17-64): the path's own tile ids.
TERRAIN = {".": 0, "o": 1, "=": 3, "w": 4, "i": 5, "m": 7, "t": 8, "F": 16}
OBJECTS = {
    "c": 17, "h": 20, "g": 29,                       # coin, heart, gem
    "T": 33, "A": 34, "B": 35, "J": 36, "P": 37,     # thorns, axe, blade, jaws, punch
    "X": 38, "L": 39, "U": 40, "l": 48,              # crossbow, flame, push pad, label
    "S": 49,                                         # slime
}

TERRAIN_TILES = {
    1: ("empty", "terrain"), 2: ("basic_grass", "terrain"), 3: ("dirt", "terrain"), 4: ("water", "terrain"),
    5: ("ice", "terrain"), 6: ("cracked", "terrain"), 7: ("magma", "terrain"), 8: ("turn", "terrain"),
    16: ("finish", "terrain"),
}
OBJECT_TILES = {
    17: ("coin_yellow", "item", "coin", 1), 18: ("food", "item", "food", 1), 19: ("potion_sp", "item", "sp", 20),
    20: ("heart", "item", "hp", 1), 21: ("coin_blue", "item", "coin", 5), 22: ("weapon", "item", "weapon", 1),
    23: ("shield", "item", "shield", 1), 25: ("coin_red", "item", "coin", 10), 29: ("gem", "item", "gem", 1),
    33: ("thornfloor", "trap", "", 0), 34: ("axemachine", "trap", "", 0), 35: ("blademachine", "trap", "", 0),
    36: ("jawmachine", "trap", "", 0), 37: ("punchmachine", "trap", "", 0), 38: ("crossbow", "trap", "", 0),
    39: ("flamemachine", "trap", "", 0), 40: ("pushpad", "trap", "", 0), 48: ("label", "trap", "", 0),
    49: ("slime", "enemy", "", 0),
}

# Directions of the objects, in the section's own frame (it is walked towards the right).
UP, RIGHT, DOWN, LEFT = 1, 2, 3, 4

# name: (top, middle, bottom, objects top, middle, bottom, {(column, row from the top): properties})
S = {}

# --- the campaign, one thing at a time --------------------------------------------------
S["campaign/01_first_steps"] = (
    "........====",
    "....=====...",
    "=====.......",
    "", "", "", {})
S["campaign/02_holes"] = (
    "............",
    "......=o====",
    "==o==o=.....",
    "", "", ".l..........", {(1, 2): {"text": "JUMP!"}})
S["campaign/03_water"] = (
    "......===",
    "......=..",
    "==w=ww=..",
    "", "", "", {})
S["campaign/04_ice"] = (
    "............",
    "............",
    "===i==ii====",
    "", "", "", {})
S["campaign/05_magma"] = (
    ".........",
    ".........",
    "==m===m==",
    "", "", "", {})
S["campaign/06_thorns"] = (
    "............",
    "............",
    "============",
    "", "", "...T...TT...", {(8, 2): {"delay": 1.5}})
S["campaign/07_jaws"] = (
    "............",
    "........====",
    "=========...",
    "", "", "...J...J....", {})
S["campaign/08_push_pads"] = (
    "............",
    "............",
    "============",
    "", "", "...U....U...", {})
S["campaign/09_axe"] = (
    "............",
    "............",
    "============",
    "", "", "....A.......", {})
S["campaign/10_blade"] = (
    "............",
    "............",
    "============",
    "", "", ".....B......", {})
S["campaign/11_punch"] = (
    "............",
    "............",
    "============",
    "", "", "...P........", {})
S["campaign/12_flame"] = (
    "............",
    "............",
    "============",
    "", "", "...L........", {})
S["campaign/13_crossbow"] = (
    "............",
    "............",
    "============",
    "", "", "..........X.", {(10, 2): {"direction": LEFT}})
S["campaign/14_slime"] = (
    "............",
    "............",
    "============",
    "", "", "....S....S..", {})
S["campaign/15_mixed_a"] = (
    "..........=====",
    "...=o=.i===....",
    "====.===.......",
    "", "", "", {})
S["campaign/16_mixed_b"] = (
    "...............",
    "...............",
    "==o===w==m=====",
    "", "", "....T......J.S.", {})

# --- sections of two to five units for mixing ------------------------------------------
S["unit_2/coins"] = (
    "......", "......", "======",
    "", "", ".c.c.c", {})
S["unit_2/steps"] = (
    "...===", "..==..", "===...",
    "", "", "", {})
S["unit_3/bridge"] = (
    ".........", ".........", "=o=o=w=w=",
    "", "", "", {})
S["unit_3/gem_hop"] = (
    "...===...", "...=.=...", "====.====",
    "....g....", "", "", {})
S["unit_4/thorn_walk"] = (
    "............", "............", "============",
    "", "", "..T..T..T...", {(5, 2): {"delay": 1.0}, (8, 2): {"delay": 2.0}})
S["unit_4/slide"] = (
    "............", "............", "==ii===ii===",
    "", "", "..........c.", {})
S["unit_5/gauntlet"] = (
    "...............", "...............", "===============",
    "", "", "...J....U...S..", {})
S["unit_5/high_road"] = (
    "......=========", "......=........", "=======........",
    "", "", "...c...........", {})

# --- corners: enter on the first column, leave by the top (left turn) or bottom row -----
S["corners/increase"] = (".t.", ".=.", "=t.", "", "", "", {})
S["corners/horizontal"] = (".=.", ".=.", "==.", "", "", "", {})
S["corners/decrease"] = ("=t.", ".=.", ".t.", "", "", "", {})
S["corners/vertical"] = ("==.", ".=.", ".=.", "", "", "", {})

S["finish"] = ("......", "......", "=====F", "", "", "", {})

CAMPAIGN = sorted(name for name in S if name.startswith("campaign/"))


def section_json(name, design):
    top, mid, bot, otop, omid, obot, props = design
    rows = [top, mid, bot]
    width = len(bot)
    assert all(len(r) == width for r in rows), name
    data = [TERRAIN[ch] for row in rows for ch in row]
    objects = []
    next_id = 1
    for r, line in enumerate([otop, omid, obot]):
        for c, ch in enumerate(line):
            if ch in (" ", "."):
                continue
            obj = {"id": next_id, "gid": OBJECTS[ch], "name": "", "type": "", "rotation": 0, "visible": True,
                   "width": TILE, "height": TILE, "x": c * TILE, "y": (r + 1) * TILE}
            extra = props.get((c, r))
            if extra:
                base = tile_properties(OBJECTS[ch])
                base.update(extra)
                obj["properties"] = base
                obj["propertytypes"] = property_types(base)
            objects.append(obj)
            next_id += 1
    return {
        "height": 3, "width": width, "tilewidth": TILE, "tileheight": TILE, "orientation": "orthogonal",
        "renderorder": "right-down", "type": "map", "version": 1, "tiledversion": "1.1.5", "infinite": False,
        "nextobjectid": next_id,
        "layers": [
            {"name": "terrain", "type": "tilelayer", "width": width, "height": 3, "x": 0, "y": 0,
             "opacity": 1, "visible": True, "data": data},
            {"name": "object", "type": "objectgroup", "draworder": "topdown", "x": 0, "y": 0,
             "opacity": 1, "visible": True, "objects": objects},
        ],
        "tilesets": [
            {"firstgid": 1, "source": rel(name, "tilesets/terrain.json")},
            {"firstgid": 17, "source": rel(name, "tilesets/objects.json")},
        ],
    }


def rel(name, target):
    return os.path.relpath(os.path.join(ROOT, target), os.path.dirname(os.path.join(ROOT, name)))


def tile_properties(gid):
    object_id, object_type, item_type, value = OBJECT_TILES[gid]
    return {"objectId": object_id, "objectType": object_type, "itemType": item_type, "value": value,
            "direction": 0, "delay": 0, "text": "", "isDead": False}


def property_types(props):
    kinds = {"value": "float", "delay": "float", "direction": "int", "isDead": "bool"}
    return {k: kinds.get(k, "string") for k in props}


def tileset_json(name, firstgid, count, columns, tiles):
    props = {str(gid - firstgid): tile_properties(gid) for gid in tiles}
    return {
        "name": name, "type": "tileset", "version": 1, "tiledversion": "1.1.5", "firstgid": firstgid,
        "columns": columns, "image": name + ".png", "imagewidth": columns * TILE,
        "imageheight": (count + columns - 1) // columns * TILE, "margin": 0, "spacing": 0,
        "tilecount": count, "tilewidth": TILE, "tileheight": TILE,
        "tileproperties": props, "tilepropertytypes": {k: property_types(v) for k, v in props.items()},
    }


# --- the tile pictures -----------------------------------------------------------------
COLOURS = {
    "empty": (28, 24, 36), "basic_grass": (96, 170, 72), "dirt": (150, 100, 56), "water": (64, 140, 220),
    "ice": (200, 236, 248), "cracked": (120, 90, 60), "magma": (236, 92, 24), "turn": (150, 100, 56),
    "finish": (240, 240, 240),
    "coin_yellow": (255, 198, 0), "food": (230, 150, 80), "potion_sp": (90, 120, 240), "heart": (230, 40, 60),
    "coin_blue": (60, 140, 255), "weapon": (180, 180, 190), "shield": (140, 150, 170), "coin_red": (230, 50, 50),
    "gem": (80, 230, 200),
    "thornfloor": (170, 170, 180), "axemachine": (120, 120, 130), "blademachine": (200, 200, 210),
    "jawmachine": (140, 60, 60), "punchmachine": (200, 120, 40), "crossbow": (140, 90, 40),
    "flamemachine": (250, 120, 30), "pushpad": (80, 200, 90), "label": (250, 240, 200), "slime": (90, 210, 90),
}

# 5 x 5 marks drawn in the middle of object tiles so that kinds tell apart in the editor.
MARKS = {
    "coin_yellow": ".###.#...##...##...#.###.", "heart": "##.####################.#", "gem": "..#...###.#####.###...#..",
    "thornfloor": "#.#.#.....#.#.#.....#.#.#", "axemachine": "###..####..##.....#......",
    "blademachine": "#...#.#.#...#...#.#.#...#", "jawmachine": "#####.#.#.......#.#.#####",
    "punchmachine": "..###..#########.###..###", "crossbow": "..#...###.#.#.#..#...###.",
    "flamemachine": "..#...###.#####.###...#..", "pushpad": "..#...###.#####..#....#..",
    "label": "#####.....#####.....#####", "slime": ".###.#####.#.#.#####.###.",
    "turn": "..#...##..#####.##....#..", "finish": "#.#.#.#.#.#.#.#.#.#.#.#.#",
}


def draw_tile(name):
    base = COLOURS.get(name, (255, 0, 255))
    px = [[base] * TILE for _ in range(TILE)]
    dark = tuple(max(0, c - 60) for c in base)
    for i in range(TILE):
        px[0][i] = px[TILE - 1][i] = px[i][0] = px[i][TILE - 1] = dark
    mark = MARKS.get(name)
    if mark:
        ink = (20, 20, 20) if sum(base) > 360 else (250, 250, 250)
        for r in range(5):
            for c in range(5):
                if mark[r * 5 + c] == "#":
                    for dy in range(3):
                        for dx in range(3):
                            px[5 + r * 3 + dy][5 + c * 3 + dx] = ink
    return px


def write_png(path, tiles, columns, count):
    rows = (count + columns - 1) // columns
    width, height = columns * TILE, rows * TILE
    image = [[(0, 0, 0, 0)] * width for _ in range(height)]
    for index, name in tiles.items():
        if name is None:
            continue
        px = draw_tile(name)
        ox, oy = (index % columns) * TILE, (index // columns) * TILE
        for y in range(TILE):
            for x in range(TILE):
                image[oy + y][ox + x] = px[y][x] + (255,)
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in image)
    chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def dump(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(value, f, indent=1)
        f.write("\n")


def main():
    for name, design in S.items():
        dump(os.path.join(ROOT, name + ".json"), section_json(name, design))
    os.makedirs(os.path.join(ROOT, "tilesets"), exist_ok=True)
    dump(os.path.join(ROOT, "tilesets", "terrain.json"), tileset_json("terrain", 1, 16, 16, []))
    dump(os.path.join(ROOT, "tilesets", "objects.json"), tileset_json("objects", 17, 48, 16, sorted(OBJECT_TILES)))
    write_png(os.path.join(ROOT, "tilesets", "terrain.png"), {g - 1: TERRAIN_TILES.get(g, (None,))[0] for g in range(1, 17)}, 16, 16)
    write_png(os.path.join(ROOT, "tilesets", "objects.png"), {g - 17: OBJECT_TILES.get(g, (None,))[0] for g in range(17, 65)}, 16, 48)
    manifest = {
        "campaign": [n + ".json" for n in CAMPAIGN],
        "finish": "finish.json",
        "unit_2": sorted(n + ".json" for n in S if n.startswith("unit_2/")),
        "unit_3": sorted(n + ".json" for n in S if n.startswith("unit_3/")),
        "unit_4": sorted(n + ".json" for n in S if n.startswith("unit_4/")),
        "unit_5": sorted(n + ".json" for n in S if n.startswith("unit_5/")),
        "tilesets": ["tilesets/terrain.json", "tilesets/objects.json"],
        "verticalCorner": "corners/vertical.json", "horizontalCorner": "corners/horizontal.json",
        "decreaseCorner": "corners/decrease.json", "increaseCorner": "corners/increase.json",
    }
    dump(os.path.join(ROOT, "maps.json"), manifest)


if __name__ == "__main__":
    main()
