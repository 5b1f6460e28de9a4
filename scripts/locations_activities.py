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
CHAIR_TEMPLATE = "Cinema chair"
HALL_NAME = "Cinema hall"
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
            "components": [{"type": "Portal", "parts": "Face/Parts", "hole": "Face/Hole", "rangeMultipler": 5.0,
                            "initSpeed": 2.0, "closeSpeed": 4.0}, trigger()],
            "children": [
                # The ring and its hole turn to the player's camera, so the portal reads round from any side.
                {"name": "Face", "components": [{"type": "LookAtPlayer"}], "children": [
                    {"name": "Parts", "position": [0, 1.5, 0], "children": parts,
                     "components": [{"type": "PortalFX_AxisRotateByTime", "RotateAxis": [0, 0, 30]}]},
                    {"name": "Hole", "active": False, "position": [0, 1.5, 0], "rotation": [90, 0, 0],
                     "components": [mesh("cylinder", [2.0, 0.05, 2.0], [0.35, 0.1, 0.6, 0.8], castsShadow=False)]},
                ]},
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


def spots(level, group="Places"):
    """The level's marked places of a group by name, in their order: position and rotation."""
    for child in level.get("children", []):
        if child.get("name") == group:
            return {p["name"]: (p.get("position", [0, 0, 0]), p.get("rotation", [0, 0, 0]))
                    for p in child.get("children", [])}
    return {}


def label(height, component=None, size=(360, 90), font=40, words="", colour=(1, 1, 1, 1)):
    """A world-space text over an object, fixed or filled by the given component."""
    text = [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "Text", "fontSize": font, "alignment": "MiddleCenter", "color": list(colour)}]
    if words:
        text[1]["text"] = words
    if component:
        text.append({"type": component})
    return {
        "name": "Label",
        "position": [0, height, 0],
        "scale": [0.01, 0.01, 0.01],
        "components": [
            {"type": "Canvas", "renderMode": "WorldSpace"},
            {"type": "RectTransform", "pivot": [0.5, 1], "sizeDelta": list(size)},
        ],
        "children": [{"name": "Text", "components": text}],
    }


def chair_template():
    """Seat points first (normal, tall, short avatars), then the look and the sitter's name."""
    return {
        "name": CHAIR_TEMPLATE,
        "components": [{"type": "CinemaChair"},
                       {"type": "BoxCollider", "isTrigger": True, "size": [1.3, 1.8, 1.3], "center": [0, 0.9, 0]}],
        "children": [
            {"name": "SeatNormal", "position": [0, 0.1, 0.05]},
            {"name": "SeatTall", "position": [0, 0.0, 0.05]},
            {"name": "SeatShort", "position": [0, 0.25, 0.05]},
            {"name": "Cushion", "position": [0, 0.45, 0],
             "components": [mesh("box", [0.95, 0.16, 0.9], [0.75, 0.12, 0.15, 1.0])]},
            {"name": "Back", "position": [0, 0.95, -0.45],
             "components": [mesh("box", [0.95, 0.9, 0.12], [0.45, 0.06, 0.08, 1.0])]},
            label(2.7, "CinemaChairLabel"),
        ],
    }


LAMPS = [(x, z) for x in (-11.8, 11.8) for z in (-1.0, 2.5, 6.0, 9.5)]


def cinema_hall(level):
    """The chairs in the level's order of chair spots; that order is their number in the room events.
    The lamps on the side walls take the screen's colours."""
    chairs = [{"template": CHAIR_TEMPLATE, "name": f"Chair{i + 1}", "position": position, "rotation": rotation}
              for i, (position, rotation) in enumerate(spots(level, "ChairSpots").values())]
    lamps = [{"name": f"Lamp{i + 1}", "position": [x, 2.6, z],
              "components": [mesh("box", [0.25, 0.6, 0.9], [1, 1, 1, 1], castsShadow=False)]}
             for i, (x, z) in enumerate(LAMPS)]
    return {"name": HALL_NAME, "components": [{"type": "CinemaChairsManager", "chairs": "Chairs"}],
            "children": [{"name": "Chairs", "children": chairs}, {"name": "Lights", "children": lamps}]}


SCREEN_PICTURES = [("Space race", [0.12, 0.16, 0.42, 1]), ("Ocean deep", [0.05, 0.42, 0.55, 1]),
                   ("Dragon hill", [0.55, 0.16, 0.1, 1]), ("Robot love", [0.45, 0.45, 0.5, 1]),
                   ("Jungle run", [0.16, 0.45, 0.16, 1]), ("Night city", [0.2, 0.1, 0.3, 1])]
SCREEN_SHEET = "CinemaScreen"
SCREEN_NAME, BOOTH_NAME, FIELD_NAME, EXIT_NAME = "Cinema screen", "Ticket booth", "Force field", "Cinema exit"
CINEMA_OBJECTS = {HALL_NAME, SCREEN_NAME, BOOTH_NAME, FIELD_NAME, EXIT_NAME}
TICKET_PRICE = 50


def screen_sprites():
    return {"sprites": [{"name": f"{SCREEN_SHEET}_{i}", "label": title, "color": colour}
                        for i, (title, colour) in enumerate(SCREEN_PICTURES)]}


def level_spot(level, name):
    """A marked place standing at the level's top, as position and rotation."""
    for child in level.get("children", []):
        if child.get("name") == name:
            return child.get("position", [0, 0, 0]), child.get("rotation", [0, 0, 0])
    raise KeyError(f"{level['name']} has no {name}")


def placed(name, spot, components, children):
    position, rotation = spot
    return {"name": name, "position": position, "rotation": rotation, "components": components,
            "children": children}


def cinema_screen(level):
    """A picture over the screen wall, drawn facing the viewer."""
    position, rotation = level_spot(level, "ScreenSpot")
    return {"name": SCREEN_NAME, "position": position, "rotation": rotation, "scale": [0.01, 0.01, 0.01],
            "components": [{"type": "Canvas", "renderMode": "WorldSpace"},
                           {"type": "RectTransform", "sizeDelta": [1100, 460]}],
            "children": [{"name": "Picture", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "Image", "color": [1, 1, 1, 1], "raycastTarget": False},
                {"type": "CinemaScreen", "minDelay": 5.0, "maxDelay": 10.0,
                 "screenSprites": [f"{SCREEN_SHEET}_{i}" for i in range(len(SCREEN_PICTURES))],
                 "lights": [f"{HALL_NAME}/Lights/Lamp{i + 1}" for i in range(len(LAMPS))]}]}]}


def sign(words, colour):
    """A fixed world-space text over a place."""
    return dict(label(2.5, size=(300, 80), font=44, words=words, colour=colour), name="Sign")


def beacon(colour):
    """The floating mark over a place that can be used."""
    return {"name": "Marker", "position": [0, 2.9, 0],
            "components": [mesh("sphere", [0.45, 0.45, 0.45], colour, castsShadow=False)]}


def ticket_booth(level):
    gold = [0.95, 0.78, 0.3, 1.0]
    return placed(BOOTH_NAME, level_spot(level, "TicketBoothSpot"), [
        {"type": "CinemaShop", "ticketPrice": TICKET_PRICE, "marker": "Marker", "forceField": FIELD_NAME},
        {"type": "BoxCollider", "isTrigger": True, "size": [3.0, 2.5, 3.0], "center": [0, 1.25, 0]},
    ], [
        {"name": "Counter", "position": [0, 0.55, -0.9],
         "components": [mesh("box", [1.8, 1.1, 0.7], [0.55, 0.12, 0.14, 1]),
                        {"type": "BoxCollider", "size": [1.8, 1.1, 0.7]}]},
        {"name": "Roof", "position": [0, 2.2, -0.9], "components": [mesh("box", [2.0, 0.2, 1.0], gold)]},
        sign("Tickets", gold),
        beacon(gold),
    ])


FIELD_WIDTH = 24.0
FIELD_HEIGHT = 3.2


def field_lines():
    """The glowing mesh of the field: a faint sheet crossed by bright strands, so it reads as a barrier of
    energy between its two emitters and not as a band of colour across the view."""
    glow = [0.45, 0.9, 1.0, 0.7]
    lines = [{"name": f"Strand{i + 1}", "position": [0, y, 0],
              "components": [mesh("box", [FIELD_WIDTH - 0.6, 0.05, 0.05], glow, castsShadow=False)]}
             for i, y in enumerate((0.25, 1.0, 1.75, 2.5, 3.1))]
    lines += [{"name": f"Rib{i + 1}", "position": [x, FIELD_HEIGHT / 2, 0],
               "components": [mesh("box", [0.04, FIELD_HEIGHT - 0.1, 0.04], [0.45, 0.9, 1.0, 0.45],
                                   castsShadow=False)]}
              for i, x in enumerate((-8.0, -4.0, 0.0, 4.0, 8.0))]
    return lines


def field_emitter(name, x):
    """A post at one wall with a glowing head: where the field comes from."""
    metal = [0.22, 0.24, 0.3, 1.0]
    return {"name": name, "position": [x, 0, 0], "children": [
        {"name": "Post", "position": [0, FIELD_HEIGHT / 2 + 0.1, 0],
         "components": [mesh("box", [0.35, FIELD_HEIGHT + 0.2, 0.35], metal)]},
        {"name": "Head", "position": [0, FIELD_HEIGHT + 0.35, 0],
         "components": [mesh("sphere", [0.4, 0.4, 0.4], [0.45, 0.9, 1.0, 1.0], castsShadow=False)]},
    ]}


def force_field(level):
    """Across the hall's whole width between two emitters; its view blocks the way while it is on."""
    half = FIELD_WIDTH / 2 - 0.2
    return placed(FIELD_NAME, level_spot(level, "ForceFieldSpot"), [
        {"type": "CinemaForceField", "forceFieldView": "View"},
        {"type": "BoxCollider", "isTrigger": True, "size": [FIELD_WIDTH, 3.0, 2.6], "center": [0, 1.5, 0]},
    ], [
        field_emitter("EmitterLeft", -half),
        field_emitter("EmitterRight", half),
        {"name": "View", "components": [
            mesh("box", [FIELD_WIDTH - 0.6, FIELD_HEIGHT, 0.04], [0.3, 0.75, 1.0, 0.16], offset=[0, FIELD_HEIGHT / 2, 0],
                 castsShadow=False),
            {"type": "BoxCollider", "size": [FIELD_WIDTH, FIELD_HEIGHT, 0.3], "center": [0, FIELD_HEIGHT / 2, 0]}],
         "children": field_lines()},
    ])


def cinema_exit(level):
    green = [0.3, 0.85, 0.45, 1.0]
    return placed(EXIT_NAME, level_spot(level, "CinemaExitSpot"), [
        {"type": "CinemaExit", "marker": "Marker"},
        {"type": "BoxCollider", "isTrigger": True, "size": [2.6, 3.0, 2.6], "center": [0, 1.5, 0]},
    ], [
        {"name": "Frame", "position": [0, 1.3, 1.1], "components": [mesh("box", [2.2, 2.6, 0.15], green)]},
        sign("Exit", green),
        beacon(green),
    ])


def cinema_objects(level):
    return [cinema_hall(level), cinema_screen(level), ticket_booth(level), force_field(level), cinema_exit(level)]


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
    write_json(templates / f"{CHAIR_TEMPLATE}.json", chair_template())
    write_json(content / "sprites" / f"{SCREEN_SHEET}.json", screen_sprites())
    for entry in scenes:
        if entry["index"] == 0:
            continue
        scene_path = content / "scenes" / entry["file"]
        scene = json.loads(scene_path.read_text())
        scene["objects"] = [o for o in scene["objects"]
                            if o.get("template") not in OURS and o.get("name") not in CINEMA_OBJECTS]
        level = json.loads((templates / f"Level_{entry['name']}.json").read_text())
        if entry["index"] != CINEMA_INDEX:
            scene["objects"] += portal_objects(entry["name"], spots(level))
        else:
            scene["objects"] += cinema_objects(level)
        write_json(scene_path, scene)
