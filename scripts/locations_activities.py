"""The portals of the locations and, later, the cinema hall's furniture. generate_locations.py calls
write() after it has written the level templates; the portals stand on the levels' marked spots
"Places/PortalSpot<n>", wherever the level puts them. Objects of ours in a scene are replaced, every
other object is kept."""

import json
import math

CINEMA_INDEX = 9
# Scene names that get a second ordinary portal (offset 1); the cinema portal takes the next offset.
TWO_PORTALS = {"Park"}
PORTAL_TEMPLATE = "Portal"
CINEMA_PORTAL_TEMPLATE = "Cinema portal"
OURS = {PORTAL_TEMPLATE, CINEMA_PORTAL_TEMPLATE}

PORTAL_TIMES = {"spawnDelay": 90.0, "lifeTime": 40.0, "initialDelayTime": 8.0}
CINEMA_PORTAL_TIMES = {"spawnDelay": 120.0, "lifeTime": 40.0, "initialDelayTime": 8.0}


def r3(values):
    return [round(v, 3) for v in values]


def mesh(shape, size, color, **extra):
    m = {"type": "MeshRenderer", "shape": shape, "size": r3(size), "color": color}
    m.update(extra)
    return m


def caption(height):
    """Where the portal leads and how long it stays open, over the portal."""
    return {
        "name": "Caption",
        "position": [0, height, 0],
        "scale": [0.01, 0.01, 0.01],
        "components": [
            {"type": "Canvas", "renderMode": "WorldSpace"},
            {"type": "RectTransform", "pivot": [0.5, 1], "sizeDelta": [460, 150]},
        ],
        "children": [{
            "name": "Text",
            "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "Image", "color": [0, 0, 0, 0.45], "raycastTarget": False},
                {"type": "Text", "fontSize": 46, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]},
                {"type": "PortalCaption"},
            ],
        }],
    }


def trigger():
    return {"type": "BoxCollider", "isTrigger": True, "size": [2.4, 3.0, 1.4], "center": [0, 1.5, 0]}


def portal_template():
    parts = []
    count = 18
    for i in range(count):
        angle = 2 * math.pi * i / count
        colour = [0.3, 0.85, 1.0, 1.0] if i % 2 == 0 else [0.7, 0.4, 1.0, 1.0]
        parts.append({
            "name": f"Part{i + 1}",
            "position": r3([math.cos(angle) * 1.1, math.sin(angle) * 1.1, 0]),
            "components": [mesh("sphere", [0.22, 0.22, 0.22], colour, castsShadow=False),
                           {"type": "PortalPart", "range": 0.3, "speed": round(0.3 + 0.02 * i, 3)}],
        })
    return {
        "name": PORTAL_TEMPLATE,
        "components": [dict({"type": "PortalController", "portalMsgOffset": 0, "portalView": "View"},
                            **PORTAL_TIMES)],
        "children": [{
            "name": "View",
            "active": False,
            "tag": "Portal",
            "components": [{"type": "Portal", "parts": "Parts", "hole": "Hole", "rangeMultipler": 5.0,
                            "initSpeed": 2.0, "closeSpeed": 4.0}, trigger()],
            "children": [
                {"name": "Parts", "position": [0, 1.5, 0], "children": parts},
                {"name": "Hole", "active": False, "position": [0, 1.5, 0], "rotation": [90, 0, 0],
                 "components": [mesh("cylinder", [2.0, 0.05, 2.0], [0.35, 0.1, 0.6, 0.8], castsShadow=False)]},
                caption(3.5),
            ],
        }],
    }


def cinema_portal_template():
    red, gold = [0.7, 0.1, 0.12, 1.0], [0.95, 0.78, 0.3, 1.0]
    return {
        "name": CINEMA_PORTAL_TEMPLATE,
        "components": [dict({"type": "CinemaPortalController", "portalMsgOffset": 1, "portalView": "View",
                             "cinemaLocationIndex": CINEMA_INDEX}, **CINEMA_PORTAL_TIMES)],
        "children": [{
            "name": "View",
            "active": False,
            "tag": "Portal",
            "components": [{"type": "CinemaPortal", "animTime": 2.0}, trigger()],
            "children": [
                {"name": "PostLeft", "position": [-1.2, 1.4, 0], "components": [mesh("box", [0.3, 2.8, 0.3], red)]},
                {"name": "PostRight", "position": [1.2, 1.4, 0], "components": [mesh("box", [0.3, 2.8, 0.3], red)]},
                {"name": "Lintel", "position": [0, 2.95, 0], "components": [mesh("box", [2.8, 0.4, 0.35], gold)]},
                {"name": "Curtain", "position": [0, 1.4, 0],
                 "components": [mesh("box", [2.1, 2.8, 0.05], [0.95, 0.85, 0.5, 0.75], castsShadow=False)]},
                caption(3.8),
            ],
        }],
    }


def spots(level):
    """The level's marked places by name: position and rotation."""
    for child in level.get("children", []):
        if child.get("name") == "Places":
            return {p["name"]: (p.get("position", [0, 0, 0]), p.get("rotation", [0, 0, 0]))
                    for p in child.get("children", [])}
    return {}


def portal_objects(name, places):
    wanted = [("Portal A", PORTAL_TEMPLATE, "PortalSpot1", "PortalController", {})]
    if name in TWO_PORTALS:
        wanted.append(("Portal B", PORTAL_TEMPLATE, "PortalSpot2", "PortalController", {"spawnDelay": 110.0}))
    wanted.append(("Cinema portal", CINEMA_PORTAL_TEMPLATE, "PortalSpot3", "CinemaPortalController", {}))
    objects = []
    for offset, (object_name, template, spot, controller, extra) in enumerate(wanted):
        if spot not in places:
            continue
        position, rotation = places[spot]
        objects.append({"template": template, "name": object_name, "position": position, "rotation": rotation,
                        "overrides": {controller: dict({"portalMsgOffset": offset}, **extra)}})
    return objects


def write_json(path, data):
    text = json.dumps(data, indent=4) + "\n"
    tmp = path.with_suffix(path.suffix + ".tmp")
    tmp.write_text(text)
    tmp.replace(path)


def write(content, scenes):
    templates = content / "templates"
    write_json(templates / f"{PORTAL_TEMPLATE}.json", portal_template())
    write_json(templates / f"{CINEMA_PORTAL_TEMPLATE}.json", cinema_portal_template())
    for entry in scenes:
        if entry["index"] == 0:
            continue
        scene_path = content / "scenes" / entry["file"]
        scene = json.loads(scene_path.read_text())
        scene["objects"] = [o for o in scene["objects"] if o.get("template") not in OURS]
        if entry["index"] != CINEMA_INDEX:
            level = json.loads((templates / f"Level_{entry['name']}.json").read_text())
            scene["objects"] += portal_objects(entry["name"], spots(level))
        write_json(scene_path, scene)
