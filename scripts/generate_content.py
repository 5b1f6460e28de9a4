#!/usr/bin/env python3
"""Writes the authored catalogue content under content/: the game data, the character model and
main-menu templates, the shop catalogue and default ownership, the sprite sheets (emoji, animation
icons, portraits, location pictures) and the nickname list. Run it from anywhere; the output is
committed beside it. It never writes the localisation table (content/resources/LocalizationData.txt).
Standard library only."""

import json
import sys
from pathlib import Path

import character_models
import content_sound
import content_economy
import content_effects
import location_pictures

CONTENT = Path(__file__).resolve().parent.parent / "content"

# id order is the character id. (name, height in metres, body colour, head colour, accessory)
CHARACTERS = [
    ("Rex", 1.80, "#3C78D8", "#F1C9A5", "cap"),
    ("Mia", 1.60, "#E06666", "#FFE0BD", "bow"),
    ("Bolt", 1.40, "#F1C232", "#E0AC69", "antenna"),
    ("Luna", 1.70, "#8E7CC3", "#F5D6C6", "halo"),
    ("Titan", 2.60, "#666666", "#C68642", "helmet"),
    ("Pip", 1.20, "#93C47D", "#FFDBAC", "propeller"),
    ("Nova", 1.90, "#FF9900", "#8D5524", "visor"),
    ("Ziggy", 1.50, "#D5A6BD", "#F1C27D", "mohawk"),
    ("Grizzly", 2.40, "#783F04", "#A0522D", "ears"),
    ("Coco", 1.30, "#B45F06", "#FFE0BD", "bow"),
    ("Astro", 1.80, "#EEEEEE", "#F1C9A5", "helmet"),
    ("Ember", 1.70, "#CC0000", "#E0AC69", "horns"),
    ("Frost", 2.00, "#9FC5E8", "#F5F5FF", "crown"),
    ("Pixel", 1.25, "#00FF99", "#FFDBAC", "cube"),
    ("Rocky", 2.20, "#7F6000", "#C68642", "cap"),
    ("Sunny", 1.60, "#FFD966", "#FFE0BD", "tophat"),
    ("Shadow", 1.90, "#222222", "#555555", "visor"),
    ("Bubbles", 1.35, "#6FA8DC", "#FFDBAC", "antenna"),
    ("Goliath", 2.80, "#38761D", "#8D5524", "horns"),
    ("Kiwi", 1.45, "#6AA84F", "#F1C27D", "propeller"),
    ("Marble", 1.75, "#CCCCCC", "#F5D6C6", "halo"),
    ("Jet", 1.85, "#0B5394", "#E0AC69", "visor"),
    ("Willow", 2.10, "#B6D7A8", "#FFE0BD", "ears"),
    ("Nugget", 1.20, "#E69138", "#FFDBAC", "cube"),
    ("Blaze", 1.95, "#FF4500", "#C68642", "mohawk"),
    ("Olive", 1.55, "#808000", "#F1C9A5", "bow"),
    ("Tank", 2.50, "#4A5D23", "#A0522D", "helmet"),
    ("Dot", 1.30, "#FF00FF", "#FFE0BD", "antenna"),
    ("Echo", 1.80, "#45818E", "#F5D6C6", "tophat"),
    ("Maple", 1.65, "#990000", "#FFDBAC", "ears"),
    ("Spike", 1.50, "#674EA7", "#E0AC69", "mohawk"),
    ("Orbit", 2.00, "#1C4587", "#F1C27D", "halo"),
    ("Pebble", 1.40, "#999999", "#FFE0BD", "cap"),
    ("Storm", 2.30, "#434343", "#8D5524", "crown"),
    ("Juniper", 1.70, "#274E13", "#F5D6C6", "tophat"),
    ("Scout", 1.60, "#A61C00", "#FFDBAC", "cap"),
    ("Poppy", 1.50, "#EA9999", "#FFE0BD", "bow"),
    ("Moss", 1.75, "#76A5AF", "#E0AC69", "ears"),
    ("Atlas", 2.70, "#BF9000", "#C68642", "crown"),
    ("Phantom", 1.90, "#D9D2E9", "#FFFFFF", "halo"),
    ("Prism", 1.60, "#00FFFF", "#FFDBAC", "cube"),
    ("Crown", 2.20, "#F1C232", "#F1C9A5", "crown"),
]

# Scene index -> scene name. 1..8 are the portals' pool. A location's shown name is the localisation
# table's row of its scene name, and its picture is drawn by location_pictures.
LOCATIONS = [
    (1, "Park"),
    (2, "Beach"),
    (3, "City"),
    (4, "Forest"),
    (5, "Snow"),
    (6, "Desert"),
    (7, "Castle"),
    (8, "Space"),
    (9, "Cinema"),
]

# Shop: id -> (price, required level). Free characters: 0 (the default), 35, 36, 37.
CHARACTER_PRICES = {
    0: (0, 0), 1: (150, 0), 2: (200, 0), 3: (300, 1), 4: (2500, 6), 5: (100, 0), 6: (500, 2),
    7: (400, 1), 8: (1800, 5), 9: (250, 0), 10: (800, 3), 11: (600, 2), 12: (1200, 4), 13: (350, 1),
    14: (1500, 5), 15: (450, 1), 16: (2000, 6), 17: (300, 1), 18: (5000, 10), 19: (500, 2),
    20: (700, 3), 21: (900, 3), 22: (1400, 4), 23: (150, 0), 24: (1100, 4), 25: (600, 2),
    26: (3000, 7), 27: (200, 0), 28: (1000, 3), 29: (800, 3), 30: (650, 2), 31: (2200, 6),
    32: (400, 1), 33: (2800, 7), 34: (1300, 5), 35: (0, 0), 36: (0, 0), 37: (0, 0), 38: (4000, 9),
    39: (3500, 8), 40: (3500, 8), 41: (4500, 10),
}
LOCATION_PRICES = {1: (0, 0), 2: (300, 0), 3: (500, 1), 4: (800, 2), 5: (1200, 3), 6: (1500, 4),
                   7: (2000, 5), 8: (3000, 7)}

EMOJI = [":)", ":D", ";)", "<3", "B)", ":'(", ">:(", ":O", "zZz", "\\o/", "+1", "-1", "LOL", "Hi!",
         "GG", "?!", "!!", "...", "*", "$", "Wow", "Yay", "Boo", "Oops", "xD", ":P", "^_^", "T_T",
         "OK", "No", "<*>", "100"]
EMOJI_COLORS = ["#FFD966", "#F6B26B", "#FFE599", "#E06666", "#6FA8DC", "#9FC5E8", "#CC0000", "#FFF2CC"]

ANIMATIONS = [("Wave", "#6FA8DC"), ("Dance", "#D5A6BD"), ("Clap", "#FFD966"), ("Laugh", "#F6B26B"),
              ("Cheer", "#93C47D"), ("Bow", "#8E7CC3"), ("Sit", "#A2C4C9"), ("Jump", "#E06666")]

ADJECTIVES = ["Brave", "Lucky", "Swift", "Happy", "Silent", "Clever", "Mighty", "Sunny", "Wild",
              "Gentle", "Fuzzy", "Cosmic", "Golden", "Rapid", "Jolly", "Quiet", "Fierce", "Tiny",
              "Noble", "Sleepy"]
ANIMALS = ["Otter", "Fox", "Panda", "Tiger", "Falcon", "Koala", "Wolf", "Badger", "Lynx", "Raven",
           "Moose", "Gecko"]
EXTRA_NICKNAMES = ["Captain O'Malley", "Sir Wobble", "Lady Sparkle", "Doctor Jam", "Mister Pickles",
                   "Professor Puddle", "Agent Maple", "Chef Noodle"]


def color(hex_text, alpha=1.0):
    h = hex_text.lstrip("#")
    return [round(int(h[i:i + 2], 16) / 255, 3) for i in (0, 2, 4)] + [alpha]


def write_json(relative, value, indent=4):
    path = CONTENT / relative
    path.parent.mkdir(parents=True, exist_ok=True)
    text = json.dumps(value, indent=indent, ensure_ascii=False) if indent else \
        json.dumps(value, separators=(",", ":"), ensure_ascii=False)
    path.write_text(text + ("\n" if indent else ""), encoding="utf-8")


def mesh(shape, size, offset, colour, skinned=False):
    part = {"type": "MeshRenderer", "shape": shape, "size": [round(v, 3) for v in size],
            "offset": [round(v, 3) for v in offset], "color": color(colour)}
    if skinned:
        part["skinned"] = True
    return part


def rig(height):
    return "Rig_Short" if height < 1.5 else "Rig_Tall" if height > 2.1 else "Rig_Normal"


def characters():
    character_models.write_all(CONTENT, CHARACTERS)
    entries = []
    for name, height, body, skin, kind in CHARACTERS:
        parts = [{"type": "MeshRenderer", "model": f"Char_{name}", "skinned": True}]
        write_json(f"templates/Char_{name}.json",
                   {"name": f"Char_{name}", "children": [{"name": "Body", "components": parts}]})
        write_json(f"templates/Dummy_{name}.json",
                   {"name": f"Dummy_{name}",
                    "children": [{"name": "Body", "components": parts},
                                 {"name": "Stand", "components": [
                                     mesh("cylinder", [1.0, 0.05, 1.0], [0, -0.025, 0], "#D9D9D9")]}]})
        entries.append({"Image": name, "ModelTemplate": f"Char_{name}", "DummyTemplate": f"Dummy_{name}",
                        "AnimatorAvatar": rig(height)})
    return entries


def game_data(character_entries):
    write_json("resources/GameData.txt", {
        "CharactersBaseSpeed": 2.2,
        "CharactersMinHeight": 1.2,
        "CharactersEqualSpeed": 4.0,
        "SpriteSheets": ["Characters", "Location", "AnimIcon"],
        "Characters": character_entries,
        "Locations": [{"Image": f"Location_{i}", "SceneName": scene} for i, scene in LOCATIONS],
        "AnimationIcons": [f"AnimIcon_{i}" for i in range(len(ANIMATIONS))],
    })


def sprites():
    # Standalone sheets named after their sprite, so the sprite is found by name without a preload.
    for name, label, c in (("Coin", "$", "#F1C232"), ("Exp", "XP", "#6FA8DC"), ("Random", "?", "#93C47D")):
        write_json(f"sprites/{name}.json", {"sprites": [
            {"name": name, "label": label, "color": color(c)},
            {"name": f"{name}_Locked", "label": label, "color": color(c, 0.35)}]})
    write_json("sprites/Emoji.json", {"sprites": [
        {"name": f"Emoji_{i}", "label": label, "color": color(EMOJI_COLORS[i % len(EMOJI_COLORS)])}
        for i, label in enumerate(EMOJI)]})
    write_json("sprites/AnimIcon.json", {"sprites": [
        {"name": f"AnimIcon_{i}", "label": label, "color": color(c)} for i, (label, c) in enumerate(ANIMATIONS)]})
    write_json("sprites/Characters.json", {"sprites": [
        {"name": name, "label": name, "color": color(body)} for name, _, body, _, _ in CHARACTERS]})
    # A picture of each location, without words (the menus name the location in the player's
    # language), and a dimmed twin for entries that cannot be entered.
    for i, scene in LOCATIONS:
        (CONTENT / f"sprites/Location_{i}.png").write_bytes(location_pictures.picture(scene))
    write_json("sprites/Location.json", {"sprites": [
        sprite for i, _ in LOCATIONS for sprite in (
            {"name": f"Location_{i}", "image": f"Location_{i}.png", "color": [1, 1, 1, 1]},
            {"name": f"Location_{i}_Locked", "image": f"Location_{i}.png", "color": [0.55, 0.55, 0.6, 0.6]})]})


def shop():
    names = {i: c[0] for i, c in enumerate(CHARACTERS)}
    write_json("resources/Shop data.txt", {
        "Characters": [{"Id": i, "Price": p, "RequiredLevel": lvl, "Icon": names[i]}
                       for i, (p, lvl) in sorted(CHARACTER_PRICES.items())],
        "Locations": [{"Id": i, "Price": p, "RequiredLevel": lvl, "Icon": f"Location_{i}"}
                      for i, (p, lvl) in sorted(LOCATION_PRICES.items())],
    })
    # The default and the free characters are owned from the start, all at rank 1, so the default
    # character is listed first and the next acquisition ranks above them.
    write_json("resources/CharStatesData.txt", {"ItemStates": [
        {"Id": i, "IsBought": True, "BoughtRank": 1} for i in (0, 35, 36, 37)]}, indent=None)
    write_json("resources/LocationStatesData.txt", {"ItemStates": [
        {"Id": 1, "IsBought": True, "BoughtRank": 1}]}, indent=None)


def nicknames():
    names = [f"{a} {b}" for a in ADJECTIVES for b in ANIMALS[:6]] + EXTRA_NICKNAMES
    assert len(names) >= 100 and len(set(names)) == len(names)
    (CONTENT / "resources/Nicknames.txt").write_text("\n".join(names) + "\n", encoding="utf-8")


def main():
    game_data(characters())
    sprites()
    shop()
    nicknames()
    content_sound.main()
    content_economy.main(sys.modules[__name__])
    content_effects.main(sys.modules[__name__])


if __name__ == "__main__":
    main()
