"""The flag game's content: the flag template, the marker template ("Flag game": the start marker with
its sign and the match manager) and, in the locations that offer the game, a marker on the level's
"FlagMarker" spot with that location's settings. generate_locations.py calls write_templates once and
place_in_scene for every location."""

import json

# Location -> the marker's settings: players needed, countdown and match length in seconds, radius
# of the flag's circle in metres.
SETTINGS = {
    "Park": {"minimalPlayerCount": 2, "startWaitingTime": 10.0, "gameDuration": 90.0, "flagSpawnRadius": 6.0},
    "Beach": {"minimalPlayerCount": 2, "startWaitingTime": 8.0, "gameDuration": 120.0, "flagSpawnRadius": 7.0},
    "City": {"minimalPlayerCount": 3, "startWaitingTime": 12.0, "gameDuration": 150.0, "flagSpawnRadius": 5.0},
    "Forest": {"minimalPlayerCount": 2, "startWaitingTime": 10.0, "gameDuration": 120.0, "flagSpawnRadius": 6.5},
}

MARKER_TEMPLATE = "Flag game"
MARKER_SIZE = 4.0  # metres across


def mesh(shape, size, colour, offset=None, shadow=True):
    m = {"type": "MeshRenderer", "shape": shape, "size": size, "color": colour}
    if offset:
        m["offset"] = offset
    if not shadow:
        m["castsShadow"] = False
    return m


def flag_template():
    """One metre above the ground when placed; its pole reaches down to the ground, and its trigger
    covers an avatar's height whether it lies free or has been dropped by a carrier."""
    return {
        "name": "Flag",
        "tag": "Flag",
        "components": [
            {"type": "Flag", "playerTag": "Player"},
            {"type": "BoxCollider", "isTrigger": True, "size": [1.2, 2.0, 1.2]},
        ],
        "children": [{
            "name": "Model",
            "components": [{"type": "FlagObj"}],
            "children": [
                {"name": "Pole", "components": [mesh("cylinder", [0.07, 2.3, 0.07], [0.85, 0.85, 0.88, 1], [0, 0.15, 0])]},
                {"name": "Cloth", "components": [mesh("box", [0.03, 0.5, 0.8], [0.9, 0.12, 0.12, 1], [0, 1.0, 0.42])]},
                {"name": "Knob", "components": [mesh("sphere", [0.14, 0.14, 0.14], [0.96, 0.78, 0.25, 1], [0, 1.32, 0])]},
            ],
        }],
    }


def marker_template():
    half = MARKER_SIZE / 2
    return {
        "name": MARKER_TEMPLATE,
        "components": [
            {"type": "FlagGameMarker", "markerView": "View", "playerTag": "Player"},
            {"type": "FlagGameManager", "flagTemplate": "Flag", "uiUpdatePeriodSec": 0.5},
            {"type": "BoxCollider", "isTrigger": True, "size": [MARKER_SIZE, 2.0, MARKER_SIZE], "center": [0, 1.0, 0]},
        ],
        "children": [
            {"name": "View", "children": [
                {"name": "Pad", "components": [mesh("cylinder", [MARKER_SIZE, 0.04, MARKER_SIZE], [0.96, 0.78, 0.25, 1],
                                                    [0, 0.02, 0], shadow=False)]},
                {"name": "Ring", "components": [mesh("cylinder", [MARKER_SIZE - 0.5, 0.05, MARKER_SIZE - 0.5],
                                                     [0.9, 0.12, 0.12, 1], [0, 0.03, 0], shadow=False)]},
                {"name": "Mast", "position": [half - 0.2, 0, half - 0.2],
                 "components": [mesh("cylinder", [0.08, 2.4, 0.08], [0.85, 0.85, 0.88, 1], [0, 1.2, 0])]},
                {"name": "Pennant", "position": [half - 0.2, 0, half - 0.2],
                 "components": [mesh("box", [0.03, 0.45, 0.7], [0.9, 0.12, 0.12, 1], [0, 2.1, -0.37])]},
            ]},
            {"name": "Sign", "position": [0, 3.2, 0], "scale": [0.01, 0.01, 0.01],
             "components": [{"type": "Canvas", "renderMode": "WorldSpace"},
                            {"type": "RectTransform", "pivot": [0.5, 0.5], "sizeDelta": [560, 170]},
                            {"type": "FlagMarkerSign", "text": "Back/Text"}],
             "children": [{
                 "name": "Back",
                 "components": [
                     {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                     {"type": "Image", "color": [0, 0, 0, 0.45], "raycastTarget": False},
                 ],
                 "children": [{
                     "name": "Text",
                     "components": [
                         {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                         {"type": "Text", "fontSize": 52, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]},
                     ],
                 }],
             }]},
        ],
    }


def write_templates(write_json, templates_dir):
    write_json(templates_dir / "Flag.json", flag_template())
    write_json(templates_dir / f"{MARKER_TEMPLATE}.json", marker_template())


def flag_spot(level):
    for child in level.get("children", []):
        if child.get("name") == "Places":
            for place in child.get("children", []):
                if place.get("name") == "FlagMarker":
                    return place["position"]
    return None


def place_in_scene(write_json, scene_path, name, level):
    """Puts this location's marker into its scene, replacing an earlier one; locations without
    settings get none."""
    scene = json.loads(scene_path.read_text())
    objects = [o for o in scene.get("objects", []) if o.get("template") != MARKER_TEMPLATE]
    spot = flag_spot(level)
    if name in SETTINGS and spot is not None:
        objects.append({"template": MARKER_TEMPLATE, "position": spot,
                        "overrides": {"FlagGameMarker": SETTINGS[name]}})
    scene["objects"] = objects
    write_json(scene_path, scene)
