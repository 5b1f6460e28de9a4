#!/usr/bin/env python3
"""Writes the locations' geometry and spawn point templates and puts them into the location scenes.

For every location scene (index 1 and up in content/scenes/scenes.json) it writes
  content/templates/Level_<Name>.json    floor, walls, steps, ledges, light and the marked places
  content/templates/Spawner_<Name>.json  the avatar spawner with its spawn points
and makes sure content/scenes/<file> holds one object of each and of "Location camera". Objects other
people added to a scene are kept as they are. Run it again after changing it; the output is stable.
"""

import json
import math
import random
from pathlib import Path

import locations_activities

ROOT = Path(__file__).resolve().parent.parent
CONTENT = ROOT / "content"
CINEMA = "Cinema"

# floor and wall colours of each location, RGB
THEMES = {
    "Park": ([0.36, 0.62, 0.30], [0.55, 0.45, 0.35]),
    "Beach": ([0.93, 0.84, 0.58], [0.60, 0.75, 0.85]),
    "City": ([0.45, 0.45, 0.48], [0.70, 0.66, 0.60]),
    "Forest": ([0.25, 0.45, 0.22], [0.35, 0.27, 0.18]),
    "Snow": ([0.93, 0.95, 0.98], [0.70, 0.80, 0.90]),
    "Desert": ([0.86, 0.70, 0.45], [0.70, 0.52, 0.35]),
    "Castle": ([0.50, 0.50, 0.52], [0.40, 0.38, 0.36]),
    "Space": ([0.22, 0.22, 0.30], [0.40, 0.42, 0.55]),
    CINEMA: ([0.35, 0.10, 0.12], [0.20, 0.15, 0.18]),
}


def r3(values):
    return [round(v, 3) for v in values]


def block(name, position, size, color, rotation_y=0.0):
    """A static box: a collider the avatars stand on and a mesh the front end draws."""
    obj = {
        "name": name,
        "position": r3(position),
        "components": [
            {"type": "BoxCollider", "size": r3(size)},
            {"type": "MeshRenderer", "shape": "box", "size": r3(size), "color": r3(color) + [1.0]},
        ],
    }
    if rotation_y:
        obj["rotation"] = [0, round(rotation_y, 3), 0]
    return obj


def marker(name, position, rotation_y=0.0):
    obj = {"name": name, "position": r3(position)}
    if rotation_y:
        obj["rotation"] = [0, round(rotation_y, 3), 0]
    return obj


def shade(color, factor):
    return [min(1.0, c * factor) for c in color]


def geometry(name, half, floor_color, wall_color, rng):
    objects = [block("Floor", [0, -0.25, 0], [2 * half, 0.5, 2 * half], floor_color)]
    wall_h = 3.0
    for wall, pos, size in (
        ("WallNorth", [0, wall_h / 2, half + 0.25], [2 * half + 1, wall_h, 0.5]),
        ("WallSouth", [0, wall_h / 2, -half - 0.25], [2 * half + 1, wall_h, 0.5]),
        ("WallEast", [half + 0.25, wall_h / 2, 0], [0.5, wall_h, 2 * half]),
        ("WallWest", [-half - 0.25, wall_h / 2, 0], [0.5, wall_h, 2 * half]),
    ):
        objects.append(block(wall, pos, size, wall_color))
    # a flight of steps of 0.2 m up to a ledge of 1 m, and a free-standing ledge to jump onto
    sx = round(rng.uniform(-half * 0.5, -half * 0.3), 2)
    sz = round(rng.uniform(-half * 0.5, half * 0.5), 2)
    step_color = shade(floor_color, 0.85)
    for i in range(5):
        height = 0.2 * (i + 1)
        objects.append(block(f"Step{i + 1}", [sx + 0.5 * i, height / 2, sz], [0.5, height, 2.0], step_color))
    objects.append(block("LedgeHigh", [sx + 2.5 + 1.5, 0.5, sz], [3.0, 1.0, 3.0], step_color))
    objects.append(block("LedgeLow", [half * 0.45, 0.25, -half * 0.45], [2.5, 0.5, 2.5], shade(wall_color, 1.1)))
    objects.append(block("Ramp", [half * 0.45, 0.3, half * 0.4], [4.0, 0.2, 2.0], step_color))
    objects[-1]["rotation"] = [0, 0, 8.5]
    return objects


def marked_places(half):
    places = [marker(f"PortalSpot{i + 1}", [-half * 0.7 + i * half * 0.7, 0, half - 2], 180) for i in range(3)]
    places.append(marker("FlagMarker", [0, 0, -half * 0.6]))
    for i in range(6):
        angle = 2 * math.pi * i / 6
        places.append(marker(f"ScoreSpawn{i + 1}", [math.cos(angle) * half * 0.55, 0.5, math.sin(angle) * half * 0.55]))
    for i in range(3):
        places.append(marker(f"LootboxSpawn{i + 1}", [half * 0.75, 0, -half * 0.6 + i * half * 0.6], 270))
    return places


def cinema_hall(wall_color):
    """The hall at the far end: a screen wall, rows of chair spots on rising tiers, and an exit spot."""
    objects = [block("ScreenWall", [0, 2.5, 11.5], [12, 5, 0.3], [0.95, 0.95, 0.95])]
    objects[-1]["components"][1]["castsShadow"] = False
    objects.append(marker("ScreenSpot", [0, 2.5, 11.3], 180))
    rows = []
    for row in range(4):
        tier_y = 0.3 * row
        z = 5.0 - 1.4 * row
        if row:
            objects.append(block(f"Tier{row}", [0, tier_y / 2, z], [10, tier_y, 1.4], shade(wall_color, 1.3)))
        for seat in range(6):
            x = -3.75 + 1.5 * seat
            rows.append(marker(f"ChairSpot{row + 1}_{seat + 1}", [x, tier_y, z], 0))
    objects.append({"name": "ChairSpots", "children": rows})
    objects.append(marker("TicketBoothSpot", [-7, 0, -6], 90))
    objects.append(marker("ForceFieldSpot", [0, 0, -3]))
    objects.append(marker("CinemaExitSpot", [7, 0, -8], 270))
    return objects


def level_template(name):
    rng = random.Random(name)
    floor_color, wall_color = THEMES.get(name, ([0.6, 0.6, 0.6], [0.5, 0.5, 0.5]))
    half = 12.0 if name == CINEMA else 18.0
    children = geometry(name, half, floor_color, wall_color, rng)
    children.append({
        "name": "Sun",
        "rotation": [50, -30, 0],
        "components": [{"type": "Light", "color": [1.0, 0.96, 0.88], "intensity": 1.0, "ambient": 0.35}],
    })
    if name == CINEMA:
        children += cinema_hall(wall_color)
    children.append({"name": "Places", "children": marked_places(half)})
    return {"name": f"Level_{name}", "children": children}


def spawner_template(name):
    rng = random.Random("spawn-" + name)
    points = []
    for i in range(8):
        angle = 2 * math.pi * i / 8 + rng.uniform(-0.2, 0.2)
        radius = rng.uniform(2.5, 4.5)
        facing = (math.degrees(-angle) + 270) % 360  # towards the middle
        points.append(marker(f"SpawnPoint{i + 1}", [math.cos(angle) * radius, 0.05, math.sin(angle) * radius], facing))
    return {
        "name": "Spawner",
        "components": [{"type": "Spawner", "spawnItemTemplate": "Avatar"}],
        "children": points,
    }


def write_json(path, data):
    text = json.dumps(data, indent=4) + "\n"
    tmp = path.with_suffix(path.suffix + ".tmp")
    tmp.write_text(text)
    tmp.replace(path)


def place_in_scene(scene_path, name):
    scene = json.loads(scene_path.read_text()) if scene_path.exists() else {"name": name, "objects": []}
    mine = [f"Level_{name}", f"Spawner_{name}", "Location camera"]
    present = {o.get("template") for o in scene.get("objects", [])}
    # ours go first, so that the geometry exists before anything that stands on it
    added = [{"template": t} for t in mine if t not in present]
    scene["objects"] = added + scene.get("objects", [])
    write_json(scene_path, scene)


def main():
    scenes = json.loads((CONTENT / "scenes" / "scenes.json").read_text())["scenes"]
    for entry in scenes:
        if entry["index"] == 0:
            continue
        name = entry["name"]
        write_json(CONTENT / "templates" / f"Level_{name}.json", level_template(name))
        write_json(CONTENT / "templates" / f"Spawner_{name}.json", spawner_template(name))
        place_in_scene(CONTENT / "scenes" / entry["file"], name)
    locations_activities.write(CONTENT, scenes)


if __name__ == "__main__":
    main()
