#!/usr/bin/env python3
"""Writes the locations' geometry and spawn point templates and puts them into the location scenes.

For every location scene (index 1 and up in content/scenes/scenes.json) it writes
  content/templates/Level_<Name>.json    floor, walls, sun, sky and fog, the marked places and the props
                                         (location_props.py: each location's own layout and models)
  content/templates/Spawner_<Name>.json  the avatar spawner with its spawn points
and makes sure content/scenes/<file> holds one object of each and of "Location camera". Objects other
people added to a scene are kept as they are. Run it again after changing it; the output is stable.
"""

import json
import math
import random
from pathlib import Path

import location_props
import locations_activities
import locations_economy
import locations_flag

ROOT = Path(__file__).resolve().parent.parent
CONTENT = ROOT / "content"
CINEMA = "Cinema"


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


def geometry(half, floor_color, wall_color):
    """The floor and four walls; walls without a colour are colliders only."""
    objects = [block("Floor", [0, -0.25, 0], [2 * half, 0.5, 2 * half], floor_color)]
    objects[0]["components"][1]["castsShadow"] = False  # nothing lies under it to shade
    wall_h = 3.0
    for wall, pos, size in (
        ("WallNorth", [0, wall_h / 2, half + 0.25], [2 * half + 1, wall_h, 0.5]),
        ("WallSouth", [0, wall_h / 2, -half - 0.25], [2 * half + 1, wall_h, 0.5]),
        ("WallEast", [half + 0.25, wall_h / 2, 0], [0.5, wall_h, 2 * half]),
        ("WallWest", [-half - 0.25, wall_h / 2, 0], [0.5, wall_h, 2 * half]),
    ):
        objects.append(block(wall, pos, size, wall_color or [0.5, 0.5, 0.5]))
        if wall_color is None:
            objects[-1]["components"].pop()
    return objects


def keep_clear(children, half):
    """Where no prop may stand: the spawn circle and a ring around every marked place."""
    clear = [(0.0, 0.0, 6.5)]

    def visit(objects):
        for o in objects:
            name = o.get("name", "")
            if "Spot" in name or "Spawn" in name or "Marker" in name:
                x, _, z = o.get("position", [0, 0, 0])
                clear.append((x, z, 2.5))
            visit(o.get("children", []))

    visit(children)
    return clear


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
    floor_color, wall_color = location_props.colours(name)
    half = 12.0 if name == CINEMA else 18.0
    children = geometry(half, floor_color, wall_color)
    children.append(location_props.sun(name))
    if name == CINEMA:
        children += cinema_hall(wall_color)
    children.append({"name": "Places", "children": marked_places(half)})
    children.append({"name": "Props", "children": location_props.dressing(name, half, keep_clear(children, half))})
    return {"name": f"Level_{name}", "children": children}


def cinema_spawn_points():
    """The cinema's players arrive in the foyer, in two rows just before the force field that closes the
    hall, so the camera behind each of them still has room before the foyer's back wall."""
    return [[x, 0.05, z] for z in (-4.8, -5.9) for x in (-3.0, -1.0, 1.0, 3.0)]


def spawner_template(name):
    rng = random.Random("spawn-" + name)
    points = []
    for i in range(8):
        angle = 2 * math.pi * i / 8 + rng.uniform(-0.2, 0.2)
        radius = rng.uniform(2.5, 4.5)
        position = [math.cos(angle) * radius, 0.05, math.sin(angle) * radius]
        if name == CINEMA:
            position = cinema_spawn_points()[i]
        # Facing the way the location camera first looks, so a newcomer sees their avatar's back.
        points.append(marker(f"SpawnPoint{i + 1}", position, 0))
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
    location_props.write_models(CONTENT)
    for entry in scenes:
        if entry["index"] == 0:
            continue
        name = entry["name"]
        write_json(CONTENT / "templates" / f"Level_{name}.json", level_template(name))
        write_json(CONTENT / "templates" / f"Spawner_{name}.json", spawner_template(name))
        place_in_scene(CONTENT / "scenes" / entry["file"], name)
        locations_flag.place_in_scene(write_json, CONTENT / "scenes" / entry["file"], name, level_template(name))
    locations_flag.write_templates(write_json, CONTENT / "templates")
    locations_activities.write(CONTENT, scenes)
    for entry in scenes[1:]:
        scene_path = CONTENT / "scenes" / entry["file"]
        scene = json.loads(scene_path.read_text())
        locations_economy.add(CONTENT / "templates", scene, entry["name"], 12.0 if entry["name"] == CINEMA else 18.0,
                              write_json)
        write_json(scene_path, scene)


if __name__ == "__main__":
    main()
