"""The economy's objects of every location: the score manager with the score item's spawner, whose
points stand on the level's ScoreSpawn marks and the lootbox spawner, whose points stand on the LootboxSpawn marks. Called from
generate_locations.py."""

import math


def score_points(half):
    """The same places as the level's ScoreSpawn1..6."""
    points = []
    for i in range(6):
        angle = 2 * math.pi * i / 6
        points.append({"name": f"Point{i + 1}",
                       "position": [round(math.cos(angle) * half * 0.55, 3), 0.5,
                                    round(math.sin(angle) * half * 0.55, 3)]})
    return points


def lootbox_points(half):
    """The same places as the level's LootboxSpawn1..3."""
    return [{"name": f"Point{i + 1}", "position": [round(half * 0.75, 3), 0.0, round(-half * 0.6 + i * half * 0.6, 3)],
             "rotation": [0, 270, 0]} for i in range(3)]


def economy_template(name, half):
    return {
        "name": f"Economy_{name}",
        "children": [
            {"name": "Score manager",
             "components": [{"type": "ScoreManager", "spawner": "Score spawner"}],
             "children": [
                 {"name": "Score spawner", "components": [{"type": "Spawner", "spawnItemTemplate": "Score item"}],
                  "children": score_points(half)},
             ]},
            {"name": "Lootbox spawner", "components": [{"type": "LootboxSpawner", "lootboxTemplate": "Lootbox"}],
             "children": lootbox_points(half)},
        ],
    }


def add(templates_dir, scene, name, half, write_json):
    write_json(templates_dir / f"Economy_{name}.json", economy_template(name, half))
    mine = f"Economy_{name}"
    if all(o.get("template") != mine for o in scene["objects"]):
        scene["objects"].append({"template": mine})
