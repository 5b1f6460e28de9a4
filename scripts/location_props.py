"""Each location's own look: prop models (binary glTF under content/models/Prop_*.glb), where they stand,
their colliders, the sun, the sky and the fog. generate_locations.py asks for a level's dressing with
dressing(name, half, keep_clear) and writes the models once with write_models(content).
Props never stand on a marked place, the spawn circle or the paths between them. Standard library
only; a seeded random source per location keeps the output stable."""

import math
import random
from pathlib import Path

from character_models import Geometry, X, Y, Z, hex_rgb, qmul, rotate, shade
from glb import GlbWriter, png


# ---- prop models, in glTF axes (+y up); y = 0 is the ground ----

def tree(g):
    g.cylinder((0, 1.1, 0), 0.2, 2.2, hex_rgb("#7A5230"), 0, segments=8, top_radius=0.15)
    for x, y, z, r in ((0, 2.7, 0, 1.25), (0.6, 2.3, 0.3, 0.85), (-0.5, 2.4, -0.4, 0.9), (0.1, 3.4, 0.1, 0.8)):
        g.ellipsoid((x, y, z), (r, r * 0.85, r), hex_rgb("#4E9A3A") if y < 3 else hex_rgb("#63B04A"), 0,
                    segments=9, rings=6)


def pine(g, snow=False):
    g.cylinder((0, 0.6, 0), 0.18, 1.2, hex_rgb("#6B4426"), 0, segments=6)
    green = hex_rgb("#2F6B34")
    for i, (y, r) in enumerate(((1.6, 1.5), (2.6, 1.15), (3.5, 0.8))):
        g.cylinder((0, y, 0), r, 1.4, green if not snow else shade(green, 1.1), 0, segments=8, top_radius=0.05)
        if snow:
            g.cylinder((0, y + 0.45, 0), r * 0.42, 0.5, (0.96, 0.97, 1.0), 0, segments=8, top_radius=0.04)


def snowy_pine(g):
    pine(g, snow=True)


def bench(g):
    wood, iron = hex_rgb("#9C6B3C"), (0.2, 0.2, 0.22)
    g.box((0, 0.45, 0), (1.7, 0.08, 0.5), wood, 0)
    g.box((0, 0.8, -0.22), (1.7, 0.4, 0.06), wood, 0, rotation=X(-10))
    for x in (-0.7, 0.7):
        g.box((x, 0.22, 0), (0.08, 0.45, 0.45), iron, 0)
        g.box((x, 0.62, -0.22), (0.08, 0.45, 0.06), iron, 0)


def lamp(g):
    dark = (0.15, 0.16, 0.18)
    g.cylinder((0, 0.1, 0), 0.22, 0.2, dark, 0, segments=8)
    g.cylinder((0, 1.7, 0), 0.07, 3.2, dark, 0, segments=6)
    g.box((0, 3.35, 0), (0.4, 0.15, 0.4), dark, 0)
    g.ellipsoid((0, 3.15, 0), (0.22, 0.25, 0.22), (1.0, 0.92, 0.6), 0, segments=8, rings=5)


def bush(g):
    for x, z, r in ((0, 0, 0.6), (0.45, 0.2, 0.45), (-0.4, -0.15, 0.5)):
        g.ellipsoid((x, r * 0.7, z), (r, r * 0.8, r), hex_rgb("#3F8A35"), 0, segments=8, rings=5)
    for x, z in ((0.2, 0.5), (-0.3, 0.4), (0.5, -0.3)):
        g.ellipsoid((x, 0.75, z), (0.09,) * 3, hex_rgb("#E06666"), 0, segments=5, rings=3)


def rock(g):
    g.ellipsoid((0, 0.35, 0), (0.9, 0.6, 0.7), (0.52, 0.5, 0.48), 0, segments=6, rings=4)
    g.ellipsoid((0.5, 0.2, 0.3), (0.5, 0.35, 0.45), (0.46, 0.45, 0.43), 0, segments=5, rings=3)


def pond(g, color=None):
    """A ring of stones; with a colour, a still surface inside (ice). Without one the model gets the
    flowing water surface of WATER_SURFACES."""
    if color:
        g.cylinder((0, 0.02, 0), 3.0, 0.04, color, 0, segments=20)
    else:
        g.cylinder((0, 0.01, 0), 3.0, 0.02, (0.12, 0.22, 0.3), 0, segments=20)
    for i in range(14):
        a = 2 * math.pi * i / 14
        g.ellipsoid((math.cos(a) * 3.05, 0.08, math.sin(a) * 3.05), (0.35, 0.18, 0.3), (0.55, 0.55, 0.52), 0,
                    segments=5, rings=3)


def ice_pond(g):
    pond(g, (0.72, 0.86, 0.95))


def palm(g):
    trunk = hex_rgb("#A67C52")
    for i in range(6):
        g.cylinder((0.08 * i * i / 5, 0.35 + 0.7 * i, 0), 0.2 - 0.015 * i, 0.72, shade(trunk, 1 - 0.05 * (i % 2)),
                   0, segments=7, rotation=Z(-4 * i))
    top = (0.6, 4.3, 0)
    for i in range(7):
        a = 360 * i / 7
        g.box((top[0] + math.cos(math.radians(a)) * 1.1, top[1] - 0.25, math.sin(math.radians(a)) * 1.1),
              (2.2, 0.06, 0.55), hex_rgb("#4C9A2A"), 0, rotation=qmul(Y(-a), Z(-22)))
    for dx, dz in ((0.15, 0.1), (-0.1, 0.12), (0.05, -0.15)):
        g.ellipsoid((top[0] + dx, top[1] - 0.35, dz), (0.15,) * 3, hex_rgb("#6B4A2B"), 0, segments=5, rings=3)


def umbrella(g):
    g.cylinder((0, 1.2, 0), 0.05, 2.4, (0.9, 0.9, 0.9), 0, segments=6)
    colors = [hex_rgb("#E06666"), (0.97, 0.97, 0.97)]
    for i in range(8):
        a0 = 2 * math.pi * i / 8
        g.box((math.cos(a0 + 0.39) * 0.75, 2.35, math.sin(a0 + 0.39) * 0.75), (1.5, 0.05, 0.62), colors[i % 2], 0,
              rotation=qmul(Y(-math.degrees(a0 + 0.39)), Z(-14)))


def towel(g):
    g.box((0, 0.015, 0), (0.9, 0.03, 1.8), hex_rgb("#6FA8DC"), 0)
    g.box((0, 0.02, 0.5), (0.9, 0.03, 0.25), (0.97, 0.97, 0.97), 0)


def beach_ball(g):
    for i, c in enumerate(("#E06666", "#FFD966", "#6FA8DC")):
        g.ellipsoid((0, 0.3, 0), (0.3 - 0.001 * i,) * 3, hex_rgb(c), 0, segments=6, rings=4)


def building(g, height=12.0, color=(0.62, 0.58, 0.55)):
    g.box((0, height / 2, 0), (7, height, 7), color, 0)
    glass = (0.25, 0.35, 0.5)
    floors = int(height // 3)
    for f in range(floors):
        y = 1.8 + 3 * f
        for side in range(4):
            rot = Y(90 * side)
            for w in (-2.2, 0, 2.2):
                g.box(rotate(rot, (w, y, 3.52)), (1.2, 1.4, 0.06), glass, 0, rotation=rot)
    g.box((0, height + 0.3, 0), (7.2, 0.6, 7.2), shade(color, 0.8), 0)


def tall_building(g):
    building(g, 21.0, (0.5, 0.55, 0.62))


def brick_building(g):
    building(g, 9.0, (0.66, 0.4, 0.32))


def car(g, color=None):
    body = color or hex_rgb("#CC3333")
    g.box((0, 0.55, 0), (1.8, 0.6, 4.0), body, 0)
    g.box((0, 1.05, -0.2), (1.6, 0.5, 2.0), shade(body, 0.9), 0, taper=0.85)
    g.box((0, 1.05, -0.2), (1.64, 0.36, 1.7), (0.2, 0.28, 0.38), 0, taper=0.85)
    for x in (-0.85, 0.85):
        for z in (-1.3, 1.3):
            g.cylinder((x, 0.35, z), 0.35, 0.3, (0.1, 0.1, 0.1), 0, segments=10, rotation=Z(90))
    for x in (-0.6, 0.6):
        g.box((x, 0.6, 2.0), (0.35, 0.15, 0.05), (1.0, 0.95, 0.7), 0)


def blue_car(g):
    car(g, hex_rgb("#3C78D8"))


def hydrant(g):
    red = hex_rgb("#CC0000")
    g.cylinder((0, 0.35, 0), 0.15, 0.7, red, 0, segments=8)
    g.ellipsoid((0, 0.72, 0), (0.16, 0.12, 0.16), red, 0, segments=8, rings=4)
    g.cylinder((0, 0.45, 0), 0.06, 0.45, red, 0, segments=6, rotation=Z(90))


def log(g):
    g.cylinder((0, 0.3, 0), 0.3, 3.0, hex_rgb("#7A5230"), 0, segments=9, rotation=Z(90))
    for x in (-1.5, 1.5):
        g.cylinder((x, 0.3, 0), 0.26, 0.02, hex_rgb("#C9A36B"), 0, segments=9, rotation=Z(90))


def mushroom(g):
    g.cylinder((0, 0.2, 0), 0.08, 0.4, (0.95, 0.92, 0.85), 0, segments=6)
    g.ellipsoid((0, 0.42, 0), (0.3, 0.18, 0.3), hex_rgb("#CC2222"), 0, segments=8, rings=5, top_only=True)
    for a in range(5):
        t = 2 * math.pi * a / 5
        g.ellipsoid((math.cos(t) * 0.16, 0.55, math.sin(t) * 0.16), (0.04,) * 3, (1, 1, 1), 0, segments=4, rings=3)


def snowman(g):
    white = (0.96, 0.97, 1.0)
    for y, r in ((0.45, 0.5), (1.15, 0.36), (1.65, 0.25)):
        g.ellipsoid((0, y, 0), (r,) * 3, white, 0, segments=10, rings=7)
    g.cylinder((0, 1.62, 0.3), 0.05, 0.25, hex_rgb("#E69138"), 0, segments=6, rotation=X(90), top_radius=0.005)
    for x in (-0.09, 0.09):
        g.ellipsoid((x, 1.72, 0.21), (0.035,) * 3, (0.05, 0.05, 0.05), 0, segments=4, rings=3)
    g.cylinder((0, 1.95, 0), 0.2, 0.3, (0.1, 0.1, 0.12), 0, segments=10)
    g.cylinder((0, 1.81, 0), 0.32, 0.04, (0.1, 0.1, 0.12), 0, segments=10)
    g.box((0, 1.4, 0.05), (0.55, 0.12, 0.5), hex_rgb("#CC0000"), 0)


def snow_pile(g):
    g.ellipsoid((0, 0.1, 0), (1.3, 0.55, 1.0), (0.94, 0.96, 1.0), 0, segments=8, rings=5, top_only=True)


def cactus(g):
    green = hex_rgb("#4F8A3C")
    g.cylinder((0, 1.2, 0), 0.28, 2.4, green, 0, segments=8)
    g.ellipsoid((0, 2.4, 0), (0.28, 0.2, 0.28), green, 0, segments=8, rings=4)
    for side, y, h in ((1, 1.0, 0.9), (-1, 1.4, 0.7)):
        g.cylinder((side * 0.5, y, 0), 0.16, 0.4, green, 0, segments=6, rotation=Z(90))
        g.cylinder((side * 0.7, y + h / 2, 0), 0.16, h, green, 0, segments=6)
        g.ellipsoid((side * 0.7, y + h, 0), (0.16, 0.1, 0.16), green, 0, segments=6, rings=3)
    g.ellipsoid((0, 2.55, 0), (0.09,) * 3, hex_rgb("#E06699"), 0, segments=5, rings=3)


def mesa(g):
    orange = hex_rgb("#C2773F")
    g.box((0, 3.0, 0), (9, 6, 7), orange, 0, taper=0.8)
    g.box((0, 6.2, 0), (7.4, 0.5, 5.6), shade(orange, 1.1), 0)
    g.box((0, 1.2, 0), (9.3, 0.4, 7.3), shade(orange, 0.85), 0)


def dune(g):
    g.ellipsoid((0, 0, 0), (7, 2.2, 5), hex_rgb("#E3C07A"), 0, segments=10, rings=6, top_only=True)


def tower(g):
    stone = (0.55, 0.54, 0.56)
    g.cylinder((0, 4.5, 0), 2.4, 9.0, stone, 0, segments=14)
    g.cylinder((0, 9.2, 0), 2.7, 0.5, shade(stone, 0.9), 0, segments=14)
    for i in range(10):
        a = 2 * math.pi * i / 10
        g.box((math.cos(a) * 2.45, 9.75, math.sin(a) * 2.45), (0.8, 0.6, 0.5), stone, 0, rotation=Y(-math.degrees(a)))
    g.cylinder((0, 11.0, 0), 2.6, 2.6, hex_rgb("#8E3B3B"), 0, segments=14, top_radius=0.05)
    g.box((0, 1.3, 2.36), (1.2, 2.6, 0.1), (0.3, 0.22, 0.15), 0)


def banner(g):
    g.cylinder((0, 2.0, 0), 0.05, 4.0, (0.3, 0.3, 0.3), 0, segments=6)
    g.box((0.55, 3.1, 0), (1.0, 1.6, 0.04), hex_rgb("#3C5AA8"), 0)
    g.box((0.55, 3.1, 0.03), (0.5, 0.5, 0.02), hex_rgb("#F1C232"), 0, rotation=Z(45))


def torch(g):
    g.cylinder((0, 0.8, 0), 0.06, 1.6, (0.35, 0.24, 0.14), 0, segments=6)
    g.cylinder((0, 1.65, 0), 0.14, 0.2, (0.25, 0.25, 0.25), 0, segments=6, top_radius=0.18)
    g.ellipsoid((0, 1.85, 0), (0.13, 0.22, 0.13), (1.0, 0.62, 0.15), 0, segments=6, rings=4)


def well(g):
    stone = (0.58, 0.57, 0.55)
    g.cylinder((0, 0.45, 0), 1.0, 0.9, stone, 0, segments=12)
    g.cylinder((0, 0.91, 0), 0.8, 0.02, (0.15, 0.3, 0.45), 0, segments=12)
    for x in (-0.9, 0.9):
        g.box((x, 1.5, 0), (0.12, 1.5, 0.12), (0.4, 0.28, 0.16), 0)
    g.cylinder((0, 2.45, 0), 1.2, 0.7, hex_rgb("#8E3B3B"), 0, segments=4, rotation=Y(45), top_radius=0.05)


def crate(g):
    wood = hex_rgb("#A77B4A")
    g.box((0, 0.5, 0), (1.0, 1.0, 1.0), wood, 0)
    g.box((0, 0.5, 0), (1.04, 0.12, 1.04), shade(wood, 0.75), 0)
    g.box((0, 0.5, 0), (0.12, 1.04, 1.04), shade(wood, 0.75), 0)


def barrel(g):
    wood = hex_rgb("#8B5A2B")
    g.cylinder((0, 0.5, 0), 0.42, 1.0, wood, 0, segments=10)
    for y in (0.15, 0.85):
        g.cylinder((0, y, 0), 0.44, 0.06, (0.3, 0.3, 0.32), 0, segments=10)


def console(g):
    metal = (0.55, 0.58, 0.64)
    g.box((0, 0.5, 0), (1.6, 1.0, 0.8), metal, 0)
    g.box((0, 1.15, -0.1), (1.6, 0.5, 0.6), shade(metal, 0.8), 0, rotation=X(-30))
    g.box((0, 1.2, 0.12), (1.3, 0.35, 0.04), (0.2, 0.9, 0.95), 0, rotation=X(-30))
    for i, c in enumerate(("#E06666", "#93C47D", "#FFD966")):
        g.box((-0.5 + 0.5 * i, 1.02, 0.35), (0.14, 0.05, 0.14), hex_rgb(c), 0)


def space_crate(g):
    g.box((0, 0.6, 0), (1.2, 1.2, 1.2), (0.35, 0.38, 0.45), 0)
    g.box((0, 0.6, 0), (1.24, 0.14, 1.24), (1.0, 0.6, 0.1), 0)


def pylon(g):
    g.cylinder((0, 2.0, 0), 0.3, 4.0, (0.4, 0.42, 0.5), 0, segments=8)
    for y in (1.0, 2.2, 3.4):
        g.cylinder((0, y, 0), 0.34, 0.15, (0.3, 0.95, 1.0), 0, segments=8)


def planet(g):
    g.ellipsoid((0, 0, 0), (1, 1, 1), hex_rgb("#D98C5F"), 0, segments=18, rings=12)
    g.cylinder((0, 0, 0), 1.7, 0.02, hex_rgb("#E8C9A0"), 0, segments=24, rotation=X(20))


def column(g):
    gold = hex_rgb("#C9A23A")
    g.cylinder((0, 2.5, 0), 0.35, 5.0, hex_rgb("#5C1A22"), 0, segments=10)
    for y in (0.15, 4.85):
        g.box((0, y, 0), (0.9, 0.3, 0.9), gold, 0)
    g.ellipsoid((0, 3.6, 0.4), (0.2, 0.25, 0.12), (1.0, 0.85, 0.55), 0, segments=6, rings=4)


def carpet(g):
    g.box((0, 0.01, 0), (3.0, 0.02, 14.0), hex_rgb("#8E1F2B"), 0)
    for x in (-1.4, 1.4):
        g.box((x, 0.015, 0), (0.12, 0.02, 14.0), hex_rgb("#C9A23A"), 0)


def path(g):
    g.box((0, 0.012, 0), (3.0, 0.02, 36.0), hex_rgb("#D9C49A"), 0)


def road(g):
    g.box((0, 0.012, 0), (7.0, 0.02, 36.0), (0.25, 0.25, 0.27), 0)
    for z in range(-16, 18, 4):
        g.box((0, 0.025, z), (0.25, 0.01, 2.0), (0.95, 0.9, 0.5), 0)


def crosswalk(g):
    for x in range(-3, 4):
        g.box((x * 0.9, 0.03, 0), (0.5, 0.01, 3.0), (0.95, 0.95, 0.95), 0)


def water(g):
    g.box((0, -0.08, 0), (140, 0.04, 60), (0.1, 0.3, 0.45), 0)  # the sea bed under the surface


# ---- flowing water: a textured surface whose texture the Water and WaterScroller components scroll

def water_picture(x, y, side=64):
    """A tileable picture of small waves: whole periods across the side keep the edges seamless."""
    u, v = 2 * math.pi * x / side, 2 * math.pi * y / side
    wave = 0.5 * math.sin(2 * u + v) + 0.3 * math.sin(3 * v - u) + 0.2 * math.sin(5 * u + 4 * v)
    light = max(0.0, wave) ** 2
    base, crest = (40, 105, 165), (175, 215, 240)
    return tuple(round(b + (c - b) * light) for b, c in zip(base, crest)) + (255,)


def disc_surface(radius, height, tile, segments=24):
    """A flat disc facing up: positions, normals, uvs (one texture repeat per tile metres), indices."""
    positions, uvs = [(0, height, 0)], [(0, 0)]
    for i in range(segments + 1):
        a = 2 * math.pi * i / segments
        x, z = round(math.cos(a) * radius, 5), round(math.sin(a) * radius, 5)
        positions.append((x, height, z))
        uvs.append((round(x / tile, 5), round(z / tile, 5)))
    indices = [i for s in range(segments) for i in (0, s + 2, s + 1)]
    return positions, [(0, 1, 0)] * len(positions), uvs, indices


def rect_surface(width, depth, height, tile):
    hx, hz = width / 2, depth / 2
    positions = [(-hx, height, -hz), (hx, height, -hz), (hx, height, hz), (-hx, height, hz)]
    uvs = [(round(x / tile, 5), round(z / tile, 5)) for x, _, z in positions]
    return positions, [(0, 1, 0)] * 4, uvs, [0, 2, 1, 0, 3, 2]


# prop kind: (its water surface, the component that scrolls it)
WATER_SURFACES = {
    "Pond": (lambda: disc_surface(3.0, 0.045, 2.0), {"type": "Water", "flowSpeed": 0.1}),
    "Water": (lambda: rect_surface(140, 60, -0.03, 4.0), {"type": "WaterScroller", "scrollSpeed": 0.1}),
}


def ground(g, color):
    g.box((0, -0.06, 0), (240, 0.04, 240), color, 0)


PROPS = {
    "Tree": tree, "Pine": pine, "SnowyPine": snowy_pine, "Bench": bench, "Lamp": lamp, "Bush": bush,
    "Rock": rock, "Pond": pond, "IcePond": ice_pond, "Palm": palm, "Umbrella": umbrella, "Towel": towel,
    "BeachBall": beach_ball, "Building": building, "TallBuilding": tall_building, "BrickBuilding": brick_building,
    "Car": car, "BlueCar": blue_car, "Hydrant": hydrant, "Log": log, "Mushroom": mushroom, "Snowman": snowman,
    "SnowPile": snow_pile, "Cactus": cactus, "Mesa": mesa, "Dune": dune, "Tower": tower, "Banner": banner,
    "Torch": torch, "Well": well, "Crate": crate, "Barrel": barrel, "Console": console, "SpaceCrate": space_crate,
    "Pylon": pylon, "Planet": planet, "Column": column, "Carpet": carpet, "Path": path, "Road": road,
    "Crosswalk": crosswalk, "Water": water,
}

# Solid props: a collider a player bumps into, in the prop's own axes.
COLLIDERS = {
    "Tree": {"type": "CapsuleCollider", "radius": 0.3, "height": 3.0, "center": [0, 1.5, 0]},
    "Pine": {"type": "CapsuleCollider", "radius": 0.35, "height": 3.0, "center": [0, 1.5, 0]},
    "SnowyPine": {"type": "CapsuleCollider", "radius": 0.35, "height": 3.0, "center": [0, 1.5, 0]},
    "Palm": {"type": "CapsuleCollider", "radius": 0.3, "height": 3.0, "center": [0, 1.5, 0]},
    "Bench": {"type": "BoxCollider", "size": [1.7, 0.5, 0.5], "center": [0, 0.25, 0]},
    "Lamp": {"type": "CapsuleCollider", "radius": 0.2, "height": 3.4, "center": [0, 1.7, 0]},
    "Bush": {"type": "SphereCollider", "radius": 0.6, "center": [0, 0.4, 0]},
    "Rock": {"type": "BoxCollider", "size": [1.6, 0.8, 1.3], "center": [0, 0.4, 0]},
    "Umbrella": {"type": "CapsuleCollider", "radius": 0.1, "height": 2.4, "center": [0, 1.2, 0]},
    "Car": {"type": "BoxCollider", "size": [1.8, 1.3, 4.0], "center": [0, 0.65, 0]},
    "BlueCar": {"type": "BoxCollider", "size": [1.8, 1.3, 4.0], "center": [0, 0.65, 0]},
    "Hydrant": {"type": "CapsuleCollider", "radius": 0.2, "height": 0.8, "center": [0, 0.4, 0]},
    "Log": {"type": "BoxCollider", "size": [3.0, 0.6, 0.6], "center": [0, 0.3, 0]},
    "Snowman": {"type": "CapsuleCollider", "radius": 0.5, "height": 2.0, "center": [0, 1.0, 0]},
    "Cactus": {"type": "CapsuleCollider", "radius": 0.35, "height": 2.6, "center": [0, 1.3, 0]},
    "Tower": {"type": "CapsuleCollider", "radius": 2.4, "height": 9.0, "center": [0, 4.5, 0]},
    "Banner": {"type": "CapsuleCollider", "radius": 0.1, "height": 4.0, "center": [0, 2.0, 0]},
    "Torch": {"type": "CapsuleCollider", "radius": 0.1, "height": 1.8, "center": [0, 0.9, 0]},
    "Well": {"type": "CapsuleCollider", "radius": 1.0, "height": 2.2, "center": [0, 1.1, 0]},
    "Crate": {"type": "BoxCollider", "size": [1.0, 1.0, 1.0], "center": [0, 0.5, 0]},
    "Barrel": {"type": "CapsuleCollider", "radius": 0.42, "height": 1.0, "center": [0, 0.5, 0]},
    "Console": {"type": "BoxCollider", "size": [1.6, 1.3, 0.8], "center": [0, 0.65, 0]},
    "SpaceCrate": {"type": "BoxCollider", "size": [1.2, 1.2, 1.2], "center": [0, 0.6, 0]},
    "Pylon": {"type": "CapsuleCollider", "radius": 0.35, "height": 4.0, "center": [0, 2.0, 0]},
    "Column": {"type": "BoxCollider", "size": [0.9, 5.0, 0.9], "center": [0, 2.5, 0]},
}


def model_bytes(builder, surface=None):
    g = Geometry()
    builder(g)
    w = GlbWriter()
    mesh = w.static_mesh("Prop", g.positions, g.normals, g.colors, g.indices)
    w.node("Prop", mesh=mesh)
    roots = [0]
    if surface:
        texture = w.texture(png(64, 64, water_picture))
        w.node("Water", mesh=w.mesh("Water", [w.textured_primitive("Water", *surface(), texture)]))
        roots.append(1)
    w.doc["scenes"][0]["nodes"] = roots
    return w.bytes()


def write_models(content):
    models = Path(content) / "models"
    models.mkdir(parents=True, exist_ok=True)
    for name, builder in PROPS.items():
        surface = WATER_SURFACES[name][0] if name in WATER_SURFACES else None
        (models / f"Prop_{name}.glb").write_bytes(model_bytes(builder, surface))
    for name, colour in GROUNDS.items():
        (models / f"Prop_Ground{name}.glb").write_bytes(model_bytes(lambda g, c=colour: ground(g, c)))


# ---- placing them ----

def r3(values):
    return [round(v, 3) for v in values]


def prop(kind, position, yaw=0.0, scale=1.0, solid=True):
    obj = {"name": kind, "position": r3(position),
           "components": [{"type": "MeshRenderer", "model": f"Prop_{kind}"}]}
    if yaw:
        obj["rotation"] = [0, round(yaw, 1), 0]
    if scale != 1.0:
        obj["components"][0]["size"] = [round(scale, 3)] * 3
    if solid and kind in COLLIDERS and scale == 1.0:
        obj["components"].append(dict(COLLIDERS[kind]))
    if kind in WATER_SURFACES:
        obj["components"].append(dict(WATER_SURFACES[kind][1]))
    return obj


class Placer:
    """Scatters props in a ring of the level, away from the kept-clear places and from each other."""

    def __init__(self, name, half, keep_clear):
        self.rng = random.Random("props-" + name)
        self.half = half
        self.taken = list(keep_clear)  # (x, z, radius)

    def free(self, x, z, radius):
        return all(math.hypot(x - tx, z - tz) >= radius + tr for tx, tz, tr in self.taken)

    def scatter(self, kind, count, radius, inner=8.0, outer=None, solid=True, scales=(1.0, 1.0)):
        outer = outer if outer is not None else self.half - 1.5
        placed = []
        for _ in range(count * 40):
            if len(placed) == count:
                break
            x, z = self.rng.uniform(-outer, outer), self.rng.uniform(-outer, outer)
            if max(abs(x), abs(z)) < inner or not self.free(x, z, radius):
                continue
            self.taken.append((x, z, radius))
            scale = round(self.rng.uniform(*scales), 2)
            placed.append(prop(kind, [x, 0, z], self.rng.uniform(0, 360), scale, solid))
        return placed

    def at(self, kind, x, z, yaw=0.0, radius=1.0, solid=True):
        self.taken.append((x, z, radius))
        return prop(kind, [x, 0, z], yaw, 1.0, solid)

    def outside(self, kind, count, near, far, scales=(1.0, 1.0)):
        """Scenery beyond the walls: seen, never reached."""
        placed = []
        for _ in range(count):
            a = self.rng.uniform(0, 2 * math.pi)
            d = self.rng.uniform(near, far)
            x, z = math.cos(a) * d, math.sin(a) * d
            if max(abs(x), abs(z)) < self.half + 2:
                continue
            placed.append(prop(kind, [x, 0, z], self.rng.uniform(0, 360), round(self.rng.uniform(*scales), 2), False))
        return placed


GROUNDS = {"Grass": (0.33, 0.55, 0.28), "Sand": (0.88, 0.78, 0.55), "Asphalt": (0.34, 0.34, 0.36),
           "Moss": (0.22, 0.38, 0.2), "Snow": (0.9, 0.93, 0.97), "Dust": (0.82, 0.64, 0.4),
           "Stone": (0.45, 0.44, 0.42), "Metal": (0.16, 0.17, 0.22)}

# per location: floor colour, wall colour (None: walls unseen), outer ground, sun, sky and fog
LOOKS = {
    "Park": ([0.36, 0.62, 0.30], [0.45, 0.6, 0.32], "Grass", ([50, -30, 0], [1.0, 0.96, 0.88], 0.38),
             ([0.32, 0.55, 0.9], [0.78, 0.87, 0.95], [0.33, 0.5, 0.3], 25, 140)),
    "Beach": ([0.93, 0.84, 0.58], None, "Sand", ([55, 20, 0], [1.0, 0.97, 0.9], 0.45),
              ([0.2, 0.55, 0.95], [0.8, 0.9, 0.97], [0.25, 0.55, 0.75], 30, 160)),
    "City": ([0.45, 0.45, 0.48], [0.6, 0.6, 0.62], "Asphalt", ([45, 60, 0], [1.0, 0.93, 0.85], 0.4),
             ([0.4, 0.55, 0.75], [0.78, 0.8, 0.82], [0.35, 0.35, 0.37], 20, 110)),
    "Forest": ([0.25, 0.45, 0.22], None, "Moss", ([60, -60, 0], [0.95, 0.98, 0.85], 0.34),
               ([0.35, 0.55, 0.6], [0.62, 0.72, 0.62], [0.22, 0.35, 0.2], 12, 70)),
    "Snow": ([0.93, 0.95, 0.98], None, "Snow", ([35, 30, 0], [0.95, 0.97, 1.0], 0.5),
             ([0.55, 0.68, 0.85], [0.88, 0.91, 0.95], [0.88, 0.9, 0.94], 10, 75)),
    "Desert": ([0.86, 0.70, 0.45], None, "Dust", ([65, 10, 0], [1.0, 0.9, 0.75], 0.42),
               ([0.35, 0.6, 0.9], [0.95, 0.85, 0.7], [0.82, 0.65, 0.42], 30, 150)),
    "Castle": ([0.50, 0.50, 0.52], [0.52, 0.5, 0.5], "Stone", ([40, -120, 0], [1.0, 0.85, 0.7], 0.36),
               ([0.3, 0.35, 0.6], [0.9, 0.65, 0.5], [0.4, 0.38, 0.36], 25, 120)),
    "Space": ([0.22, 0.22, 0.30], [0.32, 0.34, 0.45], "Metal", ([55, 40, 0], [0.85, 0.9, 1.0], 0.42),
              ([0.02, 0.02, 0.08], [0.12, 0.1, 0.25], [0.05, 0.05, 0.1], 40, 200)),
    "Cinema": ([0.35, 0.10, 0.12], [0.25, 0.12, 0.16], None, ([70, 0, 0], [1.0, 0.9, 0.8], 0.5),
               ([0.08, 0.05, 0.08], [0.18, 0.1, 0.14], [0.1, 0.06, 0.08], 30, 120)),
}


def colours(name):
    """Floor and wall colours; no wall colour: the walls stand unseen and the scenery shows the edge."""
    return LOOKS[name][0], LOOKS[name][1]


def environment(name):
    zenith, horizon, ground_colour, fog_start, fog_end = LOOKS[name][4]
    return {"type": "Environment", "skyZenith": zenith, "skyHorizon": horizon, "ground": ground_colour,
            "fogStart": fog_start, "fogEnd": fog_end}


def sun(name):
    rotation, colour, ambient = LOOKS[name][3]
    return {"name": "Sun", "rotation": rotation,
            "components": [{"type": "Light", "color": colour, "intensity": 1.0, "ambient": ambient,
                            "shadows": True, "shadowRange": 22.0}, environment(name)]}


def park(p):
    out = [prop("Path", [0, 0, 0], 0, solid=False), prop("Path", [0, 0, 0], 90, solid=False),
           p.at("Pond", -11, -5, radius=3.4, solid=False)]
    for x, z, yaw in ((5.5, 2.6, 180), (-5.5, -2.6, 0), (2.6, -5.5, 90), (-2.6, 5.5, 270)):
        out.append(p.at("Bench", x, z, yaw, radius=1.0))
    for x, z in ((2.4, 7.5), (-2.4, -7.5), (7.5, -2.4), (-7.5, 2.4)):
        out.append(p.at("Lamp", x, z, radius=0.6))
    out += p.scatter("Tree", 16, 1.6) + p.scatter("Bush", 12, 0.9, inner=6) + p.scatter("Rock", 4, 1.0)
    return out + p.outside("Tree", 50, 22, 60, (1.0, 1.6))


def beach(p):
    out = [prop("Water", [0, 0, -52], solid=False)]
    for i in range(6):
        out.append(p.at("Towel", -8 + 3.2 * i, -14.5, 0, radius=1.0, solid=False))
    for x, z in ((-6.5, -12.5), (0, -12.2), (6.5, -12.6)):
        out.append(p.at("Umbrella", x, z, radius=1.3))
    out += p.scatter("Palm", 12, 1.8) + p.scatter("Rock", 5, 1.2) + p.scatter("BeachBall", 3, 0.6, inner=6, solid=False)
    return out + p.outside("Palm", 30, 21, 45, (0.9, 1.3))


def city(p):
    out = [prop("Road", [0, 0, 0], 0, solid=False), prop("Road", [0, 0, 0], 90, solid=False),
           prop("Crosswalk", [0, 0, 5.2], 0, solid=False), prop("Crosswalk", [0, 0, -5.2], 0, solid=False)]
    for x, z, kind in ((-9, 9, "Car"), (9, -6, "BlueCar"), (-10, -5, "BlueCar"), (8.5, 6, "Car")):
        out.append(p.at(kind, x, z, 0 if abs(x) > abs(z) else 90, radius=2.2))
    for x in (-4.5, 4.5):
        for z in (-12, -4.5, 4.5, 12):
            out.append(p.at("Lamp", x, z, radius=0.6))
    out += [p.at("Hydrant", 5.5, -8.5, radius=0.5), p.at("Hydrant", -5.5, 8.5, radius=0.5)]
    out += p.scatter("Bench", 3, 1.2)
    kinds = ["Building", "TallBuilding", "BrickBuilding"]
    for i in range(-2, 3):
        for side, (fx, fz) in enumerate(((1, 0), (-1, 0), (0, 1), (0, -1))):
            along = i * 8.0
            x = fx * 23 + (along if fx == 0 else 0)
            z = fz * 23 + (along if fz == 0 else 0)
            out.append(prop(kinds[(i + side) % 3], [x, 0, z], 90 * side, solid=False))
    return out


def forest(p):
    out = [p.at("Pond", 10, -4, radius=3.4, solid=False)]
    out += p.scatter("Pine", 26, 1.5, inner=7) + p.scatter("Tree", 6, 1.6) + p.scatter("Log", 4, 1.8, inner=7)
    out += p.scatter("Mushroom", 14, 0.4, inner=5, solid=False) + p.scatter("Rock", 5, 1.1) + p.scatter("Bush", 8, 0.9)
    return out + p.outside("Pine", 90, 20, 55, (1.0, 1.8))


def snow(p):
    out = [p.at("IcePond", -10, 6, radius=3.4, solid=False)]
    for x, z in ((6.5, 6.5), (-6.5, -6.0), (9.5, -3.5)):
        out.append(p.at("Snowman", x, z, 200, radius=0.9))
    out += p.scatter("SnowyPine", 18, 1.5) + p.scatter("SnowPile", 8, 1.4, solid=False) + p.scatter("Rock", 4, 1.1)
    return out + p.outside("SnowyPine", 70, 20, 55, (1.0, 1.7))


def desert(p):
    out = [p.at("Pond", 10, 6, radius=3.4, solid=False), p.at("Palm", 12.5, 8.5, radius=1.2),
           p.at("Palm", 7.5, 8.8, radius=1.2)]
    out += p.scatter("Cactus", 14, 1.4) + p.scatter("Rock", 7, 1.2)
    return out + p.outside("Mesa", 14, 35, 80, (0.8, 1.6)) + p.outside("Dune", 20, 22, 50, (0.8, 1.5))


def castle(p):
    h = p.half
    out = [p.at("Tower", sx * (h - 0.5), sz * (h - 0.5), radius=3.0) for sx in (-1, 1) for sz in (-1, 1)]
    out.append(p.at("Well", -7.5, 4.5, radius=1.6))
    for x, z, yaw in ((-6, h - 0.6, 180), (6, h - 0.6, 180), (h - 0.6, -4, 270), (-h + 0.6, 4, 90)):
        out.append(p.at("Banner", x, z, yaw, radius=0.6))
    for x, z in ((3.5, 7.5), (-3.5, 7.5), (3.5, -7.5), (-3.5, -7.5), (7.5, 3.5), (-7.5, -3.5)):
        out.append(p.at("Torch", x, z, radius=0.4))
    out += p.scatter("Crate", 6, 0.9) + p.scatter("Barrel", 6, 0.7)
    return out + p.outside("Pine", 40, 25, 60, (1.0, 1.6))


def space(p):
    h = p.half
    planet = prop("Planet", [70, 45, 110], 0, 30.0, solid=False)
    planet["components"].append({"type": "Rotator", "rotVector": [0, 4, 0]})
    out = [planet]
    for i in range(-2, 3):
        out.append(p.at("Console", i * 6.5 + 3, -h + 1.2, 0, radius=1.2))
        out.append(p.at("Console", -h + 1.2, i * 6.5 + 3, 90, radius=1.2))
    for x, z in ((7, 7), (-7, 7), (7, -7), (-7, -7)):
        out.append(p.at("Pylon", x, z, radius=0.6))
    out += p.scatter("SpaceCrate", 9, 1.0)
    return out


def cinema(p):
    out = [prop("Carpet", [0, 0, -4], 0, solid=False)]
    for z in (-8, -2, 4, 10):
        for x in (-11.0, 11.0):
            out.append(p.at("Column", x, z, radius=0.6))
    return out


LAYOUTS = {"Park": park, "Beach": beach, "City": city, "Forest": forest, "Snow": snow, "Desert": desert,
           "Castle": castle, "Space": space, "Cinema": cinema}


def dressing(name, half, keep_clear):
    """The props of a level, as level children; keep_clear: [(x, z, radius)] no prop may touch."""
    p = Placer(name, half, keep_clear)
    out = LAYOUTS[name](p) if name in LAYOUTS else []
    outer = LOOKS[name][2]
    if outer:
        ground = prop("Ground" + outer, [0, 0, 0], 0, solid=False)
        ground["components"][0]["castsShadow"] = False  # it lies under the floor
        out.append(ground)
    return out
