"""The economy's authored content: the ten effects of each boost kind, the score item, the lootbox
in a location and the box models of the main menu. Called from generate_content.py with its helpers."""

import math

# One look per effect index: (count of beads, ring radius, bead size, height band)
EXP_LOOKS = [(6, 0.55, 0.12, 0.0), (8, 0.6, 0.1, 0.2), (5, 0.5, 0.16, -0.1), (10, 0.65, 0.08, 0.3),
             (7, 0.45, 0.14, 0.1), (12, 0.7, 0.07, 0.0), (4, 0.5, 0.2, 0.2), (9, 0.6, 0.1, -0.2),
             (6, 0.75, 0.1, 0.4), (8, 0.4, 0.12, 0.5)]
COINS_COLORS = ["#F1C232", "#FFD966", "#E69138", "#FFE599", "#BF9000", "#F6B26B", "#FFF2CC", "#F1C232",
                "#FFD966", "#E69138"]


def bead(g, name, position, size, shape, colour):
    return {"name": name, "position": [round(v, 3) for v in position],
            "components": [dict(g.mesh(shape, [size] * 3, [0, 0, 0], colour), castsShadow=False)]}


def exp_effect(g, index):
    """A ring of beads around the avatar's middle; the owner's colour paints every bead."""
    count, radius, size, band = EXP_LOOKS[index]
    beads = []
    for i in range(count):
        angle = 2 * math.pi * i / count
        y = band + 0.25 * math.sin(3 * angle)
        beads.append(bead(g, f"Bead{i + 1}", [math.cos(angle) * radius, y, math.sin(angle) * radius], size,
                          "sphere", "#FFFFFF"))
    return {"name": f"Exp boost fx {index}", "components": [{"type": "PaintParticleSystem"},
                                                           {"type": "FollowTransformPosition"}],
            "children": beads}


def coins_effect(g, index):
    """Coins circling above the head: flat discs of gold, one more per index."""
    count = 3 + index
    coins = []
    for i in range(count):
        angle = 2 * math.pi * i / count
        coin = bead(g, f"Coin{i + 1}", [math.cos(angle) * 0.35, 0.05 * (i % 2), math.sin(angle) * 0.35], 0.14,
                    "cylinder", COINS_COLORS[index])
        coin["components"][0]["size"] = [0.14, 0.03, 0.14]
        coins.append(coin)
    return {"name": f"Coins boost fx {index}", "children": coins}




STATUS_SPRITES = [("PortalIcon", "O", "#8E7CC3"), ("CinemaIcon", "T", "#CC0000"),
                  ("CinemaPortalIcon", "C", "#E06666"), ("PriceBack", "", "#38761D"),
                  ("PriceBack_Locked", "", "#5B5B66"), ("Lootbox", "?", "#B45F06")]


def status_sprites(g):
    for name, label, colour in STATUS_SPRITES:
        g.write_json(f"sprites/{name}.json", {"sprites": [{"name": name, "label": label, "color": g.color(colour)}]})


def score_item(g):
    """A gold coin standing on its edge; its trigger is what the avatar touches."""
    return {"name": "Score item", "tag": "Score", "components": [
        {"type": "NetworkView", "syncTransform": False},
        {"type": "SphereCollider", "isTrigger": True, "radius": 0.6},
        dict(g.mesh("cylinder", [0.6, 0.08, 0.6], [0, 0, 0], "#F1C232"), castsShadow=True),
        {"type": "ScoreItem", "score": 10, "particleEffect": "Score burst"},
        {"type": "Rotator", "rotVector": [0, 0, 120]},  # about the world's vertical once stood on its edge
    ], "rotation": [90, 0, 0]}


def score_burst(g):
    sparks = [bead(g, f"Spark{i + 1}", [math.cos(2 * math.pi * i / 8) * 0.5, 0.1 * (i % 3),
                                        math.sin(2 * math.pi * i / 8) * 0.5], 0.12, "sphere", "#FFD966")
              for i in range(8)]
    return {"name": "Score burst", "components": [{"type": "SelfDestroy", "seconds": 1.0}], "children": sparks}


def box_parts(g):
    """A chest: a wooden body, a golden lid and a band; its own object so a view can hide it."""
    return [
        {"name": "Body", "components": [dict(g.mesh("box", [0.9, 0.6, 0.6], [0, 0.3, 0], "#8B5A2B"), castsShadow=True)]},
        {"name": "Lid", "components": [dict(g.mesh("box", [0.95, 0.22, 0.65], [0, 0.71, 0], "#F1C232"), castsShadow=True)]},
        {"name": "Band", "components": [dict(g.mesh("box", [0.16, 0.84, 0.67], [0, 0.42, 0], "#FFD966"),
                                              castsShadow=False)]},
    ]


def lootbox(g):
    """The box of a location: walking into its trigger offers the action button."""
    return {"name": "Lootbox", "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [2.0, 2.0, 2.0], "center": [0, 1.0, 0]},
        {"type": "Lootbox"},
    ], "children": box_parts(g)}


def lootbox_view(g):
    """A box of the main menu, shown while the player holds one."""
    return {"name": "Lootbox view", "components": [{"type": "LootboxView", "visual": "Visual"}],
            "children": [{"name": "Visual", "children": box_parts(g)}]}


def main(g):
    g.write_json("templates/Lootbox.json", lootbox(g))
    g.write_json("templates/Lootbox view.json", lootbox_view(g))
    g.write_json("templates/Score item.json", score_item(g))
    g.write_json("templates/Score burst.json", score_burst(g))
    for i in range(10):
        g.write_json(f"templates/Exp boost fx {i}.json", exp_effect(g, i))
        g.write_json(f"templates/Coins boost fx {i}.json", coins_effect(g, i))
    status_sprites(g)
