#!/usr/bin/env python3
"""Writes the menu templates under content/templates/: the main menu, the overlay menu, the location's
game menu, the avatar button and the gain marks. Positions are in units of the 1920x1080 reference
canvas, y down from the parent's top-left. The object names are the paths the menu code, the tests
and the bots press: keep them. Run it from anywhere; the output is committed beside it. Standard
library only."""

import json
import sys
from pathlib import Path

import menus_economy
import menus_activities
import menus_effects
import menus_flag
import menus_bots
import menus_graphics
import menus_looks
import menus_services
import menus_social
import menus_voice
import menus_connection

TEMPLATES = Path(__file__).resolve().parent.parent / "content/templates"
LOCALISATION = Path(__file__).resolve().parent.parent / "content/resources/LocalizationData.txt"


def english_names():
    """The localisation table's English texts to their names (the first row of a text wins), without
    a closing full stop, so a fixed caption finds its row."""
    names = {}
    for item in json.loads(LOCALISATION.read_text(encoding="utf-8"))["LocalizationItems"]:
        names.setdefault(item["EnText"].rstrip("."), item["Name"])
    return names


ENGLISH_NAMES = english_names()

# One palette for every menu.
DIM = [0.02, 0.03, 0.07, 0.8]
CARD = [0.16, 0.21, 0.35, 1]
BAND = [0.17, 0.22, 0.36, 1]
PRIMARY = [0.18, 0.5, 0.93, 1]
POSITIVE = [0.15, 0.66, 0.38, 1]
NEUTRAL = [0.3, 0.36, 0.5, 1]
DANGER = [0.82, 0.3, 0.28, 1]
GOLD = [0.96, 0.78, 0.25, 1]
WHITE = [1, 1, 1, 1]
INK = [0.1, 0.1, 0.14, 1]
CLEAR = [0, 0, 0, 0]

CAPTION = 42
BUTTON = [380, 110]

LOCATIONS = ["Park", "Beach", "City", "Forest", "Snow", "Desert", "Castle", "Space"]


# --- rectangles -------------------------------------------------------------------------------

def stretch():
    """Fills the parent (the form every full-screen panel keeps)."""
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def inset(left, top, right, bottom):
    """Fills the parent less margins."""
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 0],
            "anchoredPosition": [left, top], "sizeDelta": [-(left + right), -(top + bottom)]}


def at(anchor, position, size, pivot=None):
    """Pinned to a point of the parent; the pivot defaults to the same point of the widget."""
    return {"type": "RectTransform", "anchorMin": anchor, "anchorMax": anchor,
            "pivot": pivot if pivot is not None else anchor, "anchoredPosition": position,
            "sizeDelta": size}


def centre(position, size):
    return at([0.5, 0.5], position, size)


def sized(size):
    """Placed by the parent's layout group."""
    return {"type": "RectTransform", "sizeDelta": size}


# --- widgets ----------------------------------------------------------------------------------

def localised(components):
    """A fixed text (or a text input's placeholder) that the localisation table holds is shown in the
    player's language."""
    for c in components:
        fixed = c.get("text") if c.get("type") == "Text" else c.get("placeholder")
        if c.get("type") in ("Text", "InputField") and fixed and fixed.rstrip(".") in ENGLISH_NAMES:
            return components + [{"type": "TextLocalization", "itemName": ENGLISH_NAMES[fixed.rstrip(".")]}]
    return components


def obj(name, components, children=None, active=None):
    o = {"name": name}
    if active is not None:
        o["active"] = active
    o["components"] = localised(components)
    if children is not None:
        o["children"] = children
    return o


def text(value, size, alignment="MiddleCenter", color=None, **extra):
    t = {"type": "Text", "text": value, "fontSize": size, "alignment": alignment}
    if color is not None:
        t["color"] = color
    t.update(extra)
    return t


def image(color=None, **extra):
    i = {"type": "Image"}
    if color is not None:
        i["color"] = color
    i.update(extra)
    return i


def label(name, rect, value, size, alignment="MiddleCenter", color=WHITE, active=None):
    return obj(name, [rect, text(value, size, alignment, color)], active=active)


def caption(value, size=CAPTION, color=WHITE):
    return label("Caption", stretch(), value, size, color=color)


def button(name, rect, caption_text, color=PRIMARY, size=CAPTION, extra=None, children=None,
           active=None, caption_color=WHITE):
    return obj(name, [rect, image(color), {"type": "Button"}] + (extra or []),
               [caption(caption_text, size, caption_color)] + (children or []), active)


def backdrop(name, rect, color):
    """A plain coloured area drawn under the named widgets that follow it."""
    return obj(name, [rect, image(color)])


def panel(name, components, children, active=False):
    return obj(name, [stretch()] + components, children, active)


def dialog(name, message, extra=None, size=(900, 420)):
    """A dimmed modal with a message card and a button that closes it."""
    w, h = size
    return panel(name, [image(DIM), {"type": "SimplePanel", "panelName": name}] + (extra or []), [
        backdrop("Window", centre([0, 0], [w, h]), CARD),
        label("Text", centre([0, -60], [w - 100, h - 200]), message, 46),
        button("CloseButton", centre([0, h / 2 - 95], [300, 100]), "OK", NEUTRAL),
    ])


def card_notice(name, message, active=False):
    """A card in the middle of the screen over the dimmed location, like every other card; its close
    control hides it."""
    return panel(name, [image(DIM), {"type": "SimplePanel", "panelName": name}], [
        backdrop("Window", centre([0, 0], [820, 320]), CARD),
        label("Text", centre([0, -40], [760, 200]), message, 48),
        button("CloseButton", centre([0, 100], [260, 90]), "Close", NEUTRAL),
    ], active)


# --- shared panels ----------------------------------------------------------------------------

def character_panel():
    """The title and the row of avatar buttons on a shelf at the top; the panel centres the row, or
    scrolls a row wider than the screen to the chosen one (the side padding lets a drag bring either
    end's button to the middle; the buttons touch: the row's step is a button's width).
    Nothing covers the preview below the shelf: the buttons keep to the bottom corners."""
    avatar = 160
    shelf_top = 150
    shelf = 240
    side = 960 - avatar / 2
    margin = (shelf - avatar) / 2
    return panel("Character", [image([0, 0, 0, 0]),
                               {"type": "CharacterPanel", "panelName": "Character"},
                               {"type": "ScrollRect", "horizontal": True, "vertical": False,
                                "content": "Content"}], [
        backdrop("Shelf", at([0.5, 0], [0, 0], [1920, shelf_top + shelf]), [0.06, 0.08, 0.15, 0.7]),
        label("Title", at([0.5, 0], [0, 40], [1200, 90]), "Choose your character", 60),
        obj("Content", [at([0, 0], [0, 0], [1920, shelf_top + shelf]),
                        {"type": "HorizontalLayoutGroup", "padding": [side, side, shelf_top + margin, margin],
                         "childAlignment": "MiddleLeft", "fitWidth": True}], [], active=True),
        button("ApplyButton", at([1, 1], [-60, -60], BUTTON), "Apply", POSITIVE),
        button("CloseButton", at([0, 1], [60, -60], BUTTON), "Close", NEUTRAL),
    ])


# --- main menu --------------------------------------------------------------------------------

def main_menu():
    side_button = [420, 110]
    side = [("CharacterButton", "Characters"), ("ProfileButton", "Profile"), ("ShopButton", "Shop"),
            ("SettingsButton", "Settings")]
    side_buttons = []
    for i, (name, title) in enumerate(side):
        y = -250 + i * 130
        children = None
        if name == "ShopButton":
            children = [obj("Notification", [at([1, 0], [14, -14], [40, 40], [1, 0]), image("red")])]
        side_buttons.append(button(name, at([1, 0.5], [-60, y], side_button), title, NEUTRAL,
                                   children=children))
    return obj("Main menu", [
        {"type": "Canvas", "sortOrder": 0},
        {"type": "MenuManager", "panels": ["Loading", "Main", "Character", "Profile", "Privacy"]},
        {"type": "NicknamesManager", "namesAsset": "Nicknames"},
    ], [
        panel("Loading", [image([0.05, 0.07, 0.13, 1]), {"type": "LoadingPanel", "panelName": "Loading"}], [
            label("Text", stretch(), "Loading...", 64),
            menus_effects.loading_strip(sys.modules[__name__], 90),
        ]),
        panel("Privacy", [image(DIM), {"type": "SimplePanel", "panelName": "Privacy"}], [
            backdrop("Window", centre([0, 0], [1100, 560]), CARD),
            label("Title", centre([0, -190], [1000, 90]), "Welcome!", 64, color=GOLD),
            label("Text", centre([0, -75], [960, 160]), "By playing you accept our privacy policy.", 46),
            menus_effects.privacy_link(sys.modules[__name__], centre([0, 45], [640, 70])),
            button("CloseButton", centre([0, 170], [420, 120]), "Accept", POSITIVE, size=48),
        ]),
        panel("Main", [image([0.03, 0.05, 0.1, 0.25]),
                       {"type": "StartPanel", "panelName": "Main", "selectCharCanvas": "Character display"}], [
            backdrop("Header", at([0, 0], [40, 40], [620, 190]), CARD),
            label("Name", at([0, 0], [80, 60], [560, 80]), "", 52, "MiddleLeft"),
            label("LevelTitle", at([0, 0], [80, 140], [200, 70]), "Level", 38, "MiddleLeft", GOLD),
            label("Level", at([0, 0], [290, 140], [230, 70]), "0", 44, "MiddleLeft", GOLD),
            button("LobbyButton", at([1, 1], [-60, -60], [420, 130]), "Play", POSITIVE, size=64),  # clear of Lootboxes
            menus_effects.tip_card(sys.modules[__name__]),
        ] + side_buttons),
        character_panel(),
        panel("Profile", [image(DIM), {"type": "ProfilePanel", "panelName": "Profile"}], [
            backdrop("Window", centre([0, 0], [1040, 560]), CARD),
            label("Title", centre([0, -190], [960, 90]), "Your name", 60, color=GOLD),
            obj("NameInput", [centre([-120, -40], [640, 110]), image(WHITE),
                              {"type": "InputField", "characterLimit": 20, "placeholder": "Type a name"}]),
            button("GenerateButton", centre([330, -40], [220, 110]), "Random", PRIMARY, size=38),
            # A row, so that Apply stands centred alone while a first start hides Close.
            obj("Buttons", [centre([0, 160], [1000, BUTTON[1]]),
                            {"type": "HorizontalLayoutGroup", "spacing": 40, "childAlignment": "MiddleCenter"}], [
                button("CloseButton", sized(BUTTON), "Close", NEUTRAL),
                button("ApplyButton", sized(BUTTON), "Apply", POSITIVE),
            ]),
        ]),
    ])


# --- overlay menu -----------------------------------------------------------------------------

# A lobby entry: the location's picture over a band with its name, which has room for two lines
# ("Космическая станция" wraps).
LOCATION_CELL = [340, 320]
NAME_BAND = 88


def location_entry(index, name):
    return obj(f"Location {index}", [
        {"type": "RectTransform", "sizeDelta": LOCATION_CELL},
        image(CARD),
        {"type": "Button"},
        {"type": "LocationEntry", "id": index, "locationName": name, "icon": f"Location_{index}",
         "lockedIcon": f"Location_{index}_Locked", "nameBackColor": [0.2, 0.6, 1, 1],
         "nameBackLockedColor": [0.5, 0.5, 0.5, 1], "nameTextColor": [1, 1, 1, 1],
         "nameTextLockedColor": [0.8, 0.8, 0.8, 1]},
    ], [
        obj("Icon", [inset(12, 12, 12, NAME_BAND + 12), image()]),
        obj("NameBackground", [at([0.5, 1], [0, 0], [LOCATION_CELL[0], NAME_BAND]), image()]),
        obj("Name", [at([0.5, 1], [0, 0], [LOCATION_CELL[0] - 20, NAME_BAND]), text(name, 36)]),
        obj("BuyButton", [at([1, 0], [-18, 18], [150, 64]), image(GOLD), {"type": "Button"}], [
            obj("Price", [stretch(), text("0", 36, color=INK)]),
        ]),
    ])


def lobby_panel():
    return panel("Lobby", [image([0.03, 0.05, 0.1, 0.88]), {"type": "LobbyPanel", "panelName": "Lobby"}], [
        label("Title", at([0.5, 0], [0, 50], [1200, 90]), "Choose a location", 60),
        obj("Locations", [centre([0, -30], [4 * LOCATION_CELL[0] + 3 * 30, 2 * LOCATION_CELL[1] + 30]),
                          {"type": "GridLayoutGroup", "cellSize": LOCATION_CELL, "spacing": [30, 30],
                           "constraint": "FixedColumnCount", "constraintCount": 4}],
            [location_entry(i + 1, n) for i, n in enumerate(LOCATIONS)]),
        obj("RandomLocationButton", [at([0.5, 1], [0, -70], [420, 120]), image(CARD), {"type": "Button"},
                                     {"type": "RandomLocationButton", "icon": "Random", "lockedIcon": "Random_Locked",
                                      "titleNormalColor": WHITE, "titleLockedColor": [0.75, 0.75, 0.75, 1],
                                      "titleBackNormalColor": POSITIVE, "titleBackLockedColor": NEUTRAL}], [
            obj("TitleBackground", [inset(110, 10, 10, 10), image()]),
            obj("Icon", [at([0, 0.5], [10, 0], [100, 100]), image()]),
            obj("Title", [inset(110, 10, 10, 10), text("Random", 44)]),
        ]),
        button("CharacterButton", at([0.5, 1], [-480, -75], BUTTON), "Character", NEUTRAL),
        button("SettingsButton", at([0.5, 1], [480, -75], BUTTON), "Settings", NEUTRAL),
        button("CloseButton", at([1, 0], [-40, 40], [240, 100]), "Close", DANGER),
    ])


def settings_panel():
    return panel("Settings", [image(DIM), {"type": "SettingsPanel", "panelName": "Settings"}], [
        backdrop("Window", centre([0, 10], [960, 900]), CARD),
        label("Title", centre([0, -370], [900, 90]), "Settings", 60, color=GOLD),
        label("MasterVolumeTitle", centre([0, -280], [800, 70]), "Volume", 42),
        obj("MasterVolumeSlider", [centre([0, -215], [720, 60]), {"type": "Slider", "minValue": 0, "maxValue": 1}]),
        label("AnimSoundTitle", centre([0, -145], [800, 70]), "Animation sounds", 42),
        obj("AnimSoundSlider", [centre([0, -80], [720, 60]), {"type": "Slider", "minValue": 0, "maxValue": 1}]),
        label("SenseTitle", centre([0, -10], [800, 70]), "Camera sensitivity", 42),
        obj("SenseSlider", [centre([0, 55], [720, 60]), {"type": "Slider", "minValue": 0.1, "maxValue": 3}]),
        menus_services.language_row(sys.modules[__name__], 145),
        menus_effects.community_link(sys.modules[__name__], centre([210, 380], BUTTON)),
        button("CloseButton", centre([-210, 380], BUTTON), "Close", NEUTRAL),
    ])


def buy_confirmation_panel():
    return panel("BuyConfirmation", [{"type": "BuyConfirmationPanel"}], [
        backdrop("Dim", stretch(), DIM),
        backdrop("Window", centre([0, 0], [820, 640]), CARD),
        obj("Title", [centre([0, -260], [820, 110]), image()], [
            obj("Text", [stretch(), text("", 52)]),
        ]),
        obj("Icon", [centre([0, -70], [360, 220]), image()]),
        obj("PriceCoin", [centre([-90, 95], [56, 56]), image(sprite="Coin")]),
        obj("Price", [centre([40, 95], [200, 80]), text("0", 52, "MiddleLeft", GOLD)]),
        button("BuyButton", centre([180, 220], [320, 110]), "Buy", POSITIVE),
        button("CloseButton", centre([-180, 220], [320, 110]), "Close", NEUTRAL),
    ])


def global_menu():
    return obj("Global menu", [
        {"type": "Canvas", "sortOrder": 10},
        {"type": "Linker", "gameData": "GameData", "localizationData": "LocalizationData",
         "emojiSpritesheetName": "Emoji", "minSpawnLootboxDelay": 10.0, "maxSpawnLootboxDelay": 20.0},
        {"type": "GlobalMenu", "panels": ["Lobby", "Settings", "Character", "Friends"], "waitingPanel": "Waiting",
         "warningPanel": "Warning", "noMoneyPanel": "NoMoney", "noLevelPanel": "NoLevel",
         "addMoneyPanel": "AddMoney", "effectsPanel": "Effects", "buyConfirmationPanel": "BuyConfirmation",
         "coinEffectTemplate": "Coin mark", "expEffectTemplate": "Exp mark", "coinsEffectCount": 5,
         "coinsEffectDelay": 0.1, **menus_services.GLOBAL_MENU_LINKS},
    ], [
        lobby_panel(),
        settings_panel(),
        character_panel(),
        buy_confirmation_panel(),
        panel("Waiting", [], [
            backdrop("Dim", stretch(), [0.03, 0.05, 0.1, 0.6]),
            label("Text", stretch(), "Connecting...", 56),
        ]),
        panel("Warning", [{"type": "NoConnectionPanel"}], [
            backdrop("Banner", at([0.5, 0], [0, 30], [1200, 110]), DANGER),
            label("Text", at([0.5, 0], [0, 30], [1160, 110]), "No connection. Check your network.", 42),
        ]),
        dialog("NoMoney", "Not enough money."),
        menus_economy.no_level_panel(sys.modules[__name__]),
        dialog("AddMoney", "Get more money"),
        panel("Effects", [{"type": "HorizontalLayoutGroup", "padding": [0, 0, 150, 0], "spacing": 18,
                           "childAlignment": "UpperCenter"}], [], active=True),
    ] + menus_services.global_menu_panels(sys.modules[__name__])
       + menus_connection.global_menu_panels(sys.modules[__name__])
       + menus_social.global_menu_panels(sys.modules[__name__])
       + [menus_services.link_notice(sys.modules[__name__])])  # last: over every other panel


# --- location menu ----------------------------------------------------------------------------

def game_menu():
    hud = [
        button("ActionButton", at([1, 1], [-80, -80], [260, 160]), "Use", POSITIVE, size=52, active=False),
        button("LobbyButton", at([1, 0], [-40, 40], [340, 100]), "Locations", PRIMARY),
        button("SettingsButton", at([1, 0], [-40, 160], [340, 100]), "Settings", NEUTRAL),
        button("ExitButton", at([0, 0], [40, 40], [220, 100]), "Exit", DANGER),
    ]
    for i, (name, title) in enumerate([("ExpBoostButton", "x2 Exp"), ("CoinsBoostButton", "x2 Coins")]):
        hud.append(button(name, at([1, 0.5], [-40, -120 + i * 130], [280, 100]), title, GOLD, active=False,
                          caption_color=INK))
    # Under the flag game's board (menus_flag), which a player on the marker sees beside it.
    hud.append(button("JoinFlagButton", at([0.5, 0], menus_flag.JOIN_BUTTON_POSITION, [260, 100]), "Join", PRIMARY, active=False,
                      caption_color=WHITE))
    notices = [("Menu", "Menu"), ("PlayersList", "Players"), ("NewLevel", "New level!"), ("Rate", "Rate us"),
               ("PlayerCard", "Player"), ("CinemaNoTicket", "No ticket"), ("CinemaExpBoost", "Exp boost"),
               ("CinemaCoinsBoost", "Coins boost"), ("CinemaExit", "Exit cinema")]
    return obj("Game menu", [
        {"type": "Canvas", "sortOrder": 0},
        *menus_social.scene_objects(),
        {"type": "GameManager", "panels": ["Game"], "actionButton": "Game/ActionButton", "menuPanel": "Menu",
         "playersListPanel": "PlayersList", "newLevelPanel": "NewLevel", "ratePanel": "Rate",
         "playerPanel": "PlayerCard", "portalEffectCamera": "PortalEffectCamera",
         "expBoostButton": "Game/ExpBoostButton", "coinsBoostButton": "Game/CoinsBoostButton",
         "joinFlagButton": "Game/JoinFlagButton", "cinemaNoTicketPanel": "CinemaNoTicket",
         "cinemaExpBoostPanel": "CinemaExpBoost", "cinemaCoinsBoostPanel": "CinemaCoinsBoost",
         "cinemaExitPanel": "CinemaExit", "exitButton": "Game/ExitButton", "lobbyButton": "Game/LobbyButton",
         "settingsButton": "Game/SettingsButton", **menus_activities.links(), **menus_flag.GAME_MANAGER_LINKS},
    ], [
        # The heads-up layer over the location: see-through, and it leaves the pointer to the world.
        panel("Game", [image(CLEAR, raycastTarget=False),
                       {"type": "SimplePanel", "panelName": "Game", "closeButton": ""}],
              hud + menus_social.hud(sys.modules[__name__])),
        # right over the heads-up layer, so every panel and notice opened later covers it
        *menus_looks.game_menu_panels(sys.modules[__name__]),
    ] + menus_flag.flag_panels(sys.modules[__name__]) + [card_notice(name, message) for name, message in notices
         if name not in menus_services.REPLACED_NOTICES | menus_activities.REPLACED_NOTICES |
         menus_social.REPLACED_NOTICES] + \
        menus_services.game_menu_panels(sys.modules[__name__]) + menus_social.game_menu_panels(sys.modules[__name__]) + [
        {"name": "PortalEffectCamera", "active": False, "components": []},
        {"template": "Location music"},
    ] + menus_activities.panels(sys.modules[__name__]))


# --- small templates --------------------------------------------------------------------------

def avatar_button():
    return obj("Avatar button", [
        {"type": "RectTransform", "sizeDelta": [160, 160]},
        image(),
        {"type": "Button"},
        {"type": "AvatarButton", "charImage": "Portrait", "selectColor": [1, 0.85, 0.3, 1],
         "normalColor": [0.2, 0.25, 0.38, 1]},
        {"type": "LayoutElementFixedAspect", "widthRatio": 1.0},
    ], [
        obj("Portrait", [inset(14, 14, 14, 14), image(preserveAspect=True)]),
    ])


def gain_mark(name, sprite):
    return obj(name, [{"type": "RectTransform", "sizeDelta": [72, 72]}, image(sprite=sprite)])


def write(name, value):
    (TEMPLATES / f"{name}.json").write_text(json.dumps(value, indent=4, ensure_ascii=False) + "\n",
                                            encoding="utf-8")


def main():
    game = game_menu()
    menus_economy.extend_game_menu(sys.modules[__name__], game)
    menus_social.extend_game_menu(sys.modules[__name__], game)
    main = main_menu()
    menus_economy.extend_main_menu(sys.modules[__name__], main)
    menus_social.extend_main_menu(sys.modules[__name__], main)
    overlay = global_menu()
    menus_economy.extend_global_menu(sys.modules[__name__], overlay)
    menus_voice.extend_game_menu(sys.modules[__name__], game)
    menus_voice.extend_global_menu(sys.modules[__name__], overlay)
    menus_bots.extend_global_menu(sys.modules[__name__], overlay)
    menus_graphics.extend_global_menu(sys.modules[__name__], overlay)
    for template in [main, overlay, game, avatar_button(),
                     gain_mark("Coin mark", "Coin"), gain_mark("Exp mark", "Exp")] + \
            menus_services.templates(sys.modules[__name__]) + menus_economy.templates(sys.modules[__name__]) + \
            menus_social.templates(sys.modules[__name__]):
        write(template["name"], template)


if __name__ == "__main__":
    main()
