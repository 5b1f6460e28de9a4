"""The economy's objects of every location: the score manager with the score item's spawner, whose
points stand on the level's ScoreSpawn marks (and, as it comes, the lootbox spawner). Called from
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
        ],
    }


def add(templates_dir, scene, name, half, write_json):
    write_json(templates_dir / f"Economy_{name}.json", economy_template(name, half))
    mine = f"Economy_{name}"
    if all(o.get("template") != mine for o in scene["objects"]):
        scene["objects"].append({"template": mine})
