"""The sound objects of the content: the persistent "SoundManager" with one source per named sound,
and the music sources of the main menu and of every location. Called from generate_content.py; the
clips themselves come from generate_sounds.py."""

import json
from pathlib import Path

CONTENT = Path(__file__).resolve().parent.parent / "content"

SOUND_NAMES = ["Click", "Jump", "Pop", "DiamondPickup", "LevelUp", "OpenPortal", "Coin", "FlagCapture", "Exp",
               "RouletteSlot", "WinGetItem", "LootboxFall", "LootboxOpen"]
ANIMATION_COUNT = 8


def sound_source(name):
    return {"name": f"Sound {name}", "components": [
        {"type": "AudioSource", "clip": name, "group": "Sound"},
        {"type": "SoundBase", "soundName": name},
    ]}


def sound_manager():
    return {"name": "SoundManager", "components": [
        {"type": "SoundManager", "audioMixerGroup": "Sound",
         "animationAudio": [f"Anim_{i}" for i in range(ANIMATION_COUNT)]},
    ], "children": [sound_source(n) for n in SOUND_NAMES]}


def music(name, clip):
    return {"name": name, "components": [
        {"type": "AudioSource", "clip": clip, "group": "Sound", "loop": True, "playOnAwake": True, "volume": 0.6},
        {"type": "MusicBaseScript", "musicClips": ["Music_MainMenu"]},
    ]}


def write_template(value):
    path = CONTENT / "templates" / f"{value['name']}.json"
    path.write_text(json.dumps(value, indent=4) + "\n", encoding="utf-8")


def main():
    write_template(sound_manager())
    write_template(music("Menu music", "Music_MainMenu"))
    write_template(music("Location music", "Music_Location"))
