"""The effects' authored content: the level-up burst every client plays around a player who levels up.
Called from generate_content.py with its helpers."""

import math

SPARK_COLOURS = ["#FFD966", "#FFFFFF", "#F6B26B", "#9FC5E8"]


def level_up_fx(g):
    """A ring of sparks at the avatar's middle that rise and spread, each with a life of its own; the
    burst goes once its last spark has."""
    count = 14
    sparks = []
    for i in range(count):
        angle = 2 * math.pi * i / count
        life = 1.2 + 0.3 * (i % 3) / 2
        sparks.append({
            "name": f"Spark{i + 1}",
            "position": [round(math.cos(angle) * 0.45, 3), round(0.15 * (i % 4), 3), round(math.sin(angle) * 0.45, 3)],
            "components": [
                dict(g.mesh("sphere", [0.13] * 3, [0, 0, 0], SPARK_COLOURS[i % len(SPARK_COLOURS)]), castsShadow=False),
                {"type": "RandomMove", "lifeTime": life, "baseMoveSpeed": 1.3, "speedRndRange": 0.5,
                 "baseMoveDirection": [round(math.cos(angle) * 0.4, 3), 1.0], "directionRndRange": [0.3, 0.2]},
            ],
        })
    return {"name": "Level up fx", "position": [0, 0.9, 0],
            "components": [{"type": "SelfDestroy", "seconds": 1.6}], "children": sparks}


def main(g):
    g.write_json("templates/Level up fx.json", level_up_fx(g))
