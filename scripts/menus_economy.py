"""The economy's panels in the menu templates: the status icon row of a location, the shop, the boost and money
offers, the experience bar and the values block (and, as they come, the lootbox and the roulette).
Called from generate_menus.py with its widget helpers."""

import json
from pathlib import Path

SHOP_DATA = Path(__file__).resolve().parent.parent / "content/resources/Shop data.txt"
STATUS_SLOTS = 5


def status_slot(m, index):
    """One icon with its countdown under it; hidden until an icon takes it."""
    return m.obj(f"Slot{index + 1}", [m.sized([130, 160]),
                                      {"type": "StatusIconEntry", "iconImage": "Icon", "timerBlock": "Timer",
                                       "timerText": "Timer/Text"}], [
        m.obj("Back", [m.at([0.5, 0], [0, 0], [120, 120]), m.image([0.06, 0.08, 0.15, 0.75])]),
        m.obj("Icon", [m.at([0.5, 0], [0, 10], [100, 100]), m.image(preserveAspect=True)]),
        m.obj("Timer", [m.at([0.5, 1], [0, 0], [130, 44]), m.image([0.06, 0.08, 0.15, 0.85])], [
            m.obj("Text", [m.stretch(), m.text("00:00", 30, color=m.WHITE)]),
        ]),
    ], active=False)


def status_block(m):
    return m.obj("StatusBlock", [m.at([0, 0], [40, 170], [STATUS_SLOTS * 140, 160]),
                                 {"type": "HorizontalLayoutGroup", "spacing": 10, "childAlignment": "UpperLeft"},
                                 {"type": "PlayerStatusIconsBlock",
                                  "slots": [f"Slot{i + 1}" for i in range(STATUS_SLOTS)],
                                  "portalIcon": "PortalIcon", "expIcon": "Exp", "coinIcon": "Coin",
                                  "cinemaIcon": "CinemaIcon", "cinemaPortalIcon": "CinemaPortalIcon"}],
                 [status_slot(m, i) for i in range(STATUS_SLOTS)])


def child(template, name):
    return next(c for c in template["children"] if c["name"] == name)


def extend_game_menu(m, game_menu):
    manager = next(c for c in game_menu["components"] if c["type"] == "GameManager")
    manager["statusBlock"] = "Game/StatusBlock"
    child(game_menu, "Game")["children"] += [status_block(m), values_block(m, m.at([0.5, 0], [0, 30], [560, 100])),
                                             experience_bar(m)]
    replace_child(game_menu, new_level_panel(m))
    replace_child(game_menu, boost_panel(m, "CinemaExpBoost", "ExpBoostPanel", "Exp", "Double experience",
                                         "Watch a video: twice the experience for 30 minutes."))
    manager["lootboxPanel"] = "LootboxDialog"
    replace_child(game_menu, lootbox_dialog(m))
    replace_child(game_menu, boost_panel(m, "CinemaCoinsBoost", "CoinsBoostPanel", "Coin", "Double coins",
                                         "Watch a video: twice the coins for 30 minutes."))


def extend_global_menu(m, global_menu):
    overlay = next(c for c in global_menu["components"] if c["type"] == "GlobalMenu")
    if "Roulette" not in overlay["panels"]:
        overlay["panels"].append("Roulette")
    replace_child(global_menu, roulette_panel(m))
    replace_child(global_menu, money_offer_panel(m, "NoMoney", "Not enough money."))
    replace_child(global_menu, money_offer_panel(m, "AddMoney", "Get more money"))


def boost_panel(m, name, component, sprite, title, message):
    """The offer of a boost for a rewarded video, with the icon the status row shows for it."""
    return m.panel(name, [m.image(m.DIM), {"type": component, "watchButton": "WatchButton",
                                           "closeButton": "CloseButton"}], [
        m.backdrop("Window", m.centre([0, 0], [960, 560]), m.CARD),
        m.obj("Icon", [m.centre([0, -170], [120, 120]), m.image(sprite=sprite)]),
        m.label("Title", m.centre([0, -70], [900, 80]), title, 56, color=m.GOLD),
        m.label("Text", m.centre([0, 40], [880, 130]), message, 42),
        m.button("WatchButton", m.centre([210, 190], m.BUTTON), "Watch", m.POSITIVE),
        m.button("CloseButton", m.centre([-210, 190], m.BUTTON), "Close", m.NEUTRAL),
    ])


def money_offer_panel(m, name, message):
    """Money for a rewarded video: the amount it pays, a button to watch, one to close."""
    return m.panel(name, [m.image(m.DIM), {"type": "NoMoneyPanel", "rewardAmountText": "Reward/Amount",
                                           "watchButton": "WatchButton", "closeButton": "CloseButton"}], [
        m.backdrop("Window", m.centre([0, 0], [960, 560]), m.CARD),
        m.label("Title", m.centre([0, -170], [900, 90]), message, 56, color=m.GOLD),
        m.label("Text", m.centre([0, -60], [880, 80]), "Watch a video and get", 42),
        m.obj("Reward", [m.centre([0, 40], [400, 100])], [
            m.obj("Coin", [m.at([0, 0.5], [40, 0], [80, 80]), m.image(sprite="Coin")]),
            m.label("Amount", m.at([0, 0.5], [140, 0], [240, 100]), "100", 64, "MiddleLeft", m.GOLD),
        ]),
        m.button("WatchButton", m.centre([210, 190], m.BUTTON), "Watch", m.POSITIVE),
        m.button("CloseButton", m.centre([-210, 190], m.BUTTON), "Close", m.NEUTRAL),
    ])


def no_level_panel(m):
    """An item above the player's level: the card says where the experience that raises it comes from
    (the experience bar of every location, the flag game's rewards, the lootboxes' roulette)."""
    return m.panel("NoLevel", [m.image(m.DIM), {"type": "SimplePanel", "panelName": "NoLevel"}], [
        m.backdrop("Window", m.centre([0, 0], [960, 500]), m.CARD),
        m.label("Text", m.centre([0, -170], [900, 90]), "Your level is too low.", 56, color=m.GOLD),
        m.label("Hint", m.centre([0, -30], [860, 190]),
                "Experience raises your level. You gain it while you are in a location, and from flag games and "
                "lootboxes.", 40),
        m.button("CloseButton", m.centre([0, 160], [300, 100]), "OK", m.NEUTRAL),
    ])


SALE_CELL = [200, 250]
OWN_CELL = 170
TAB_ACTIVE = [0.18, 0.5, 0.93, 1]
TAB_NORMAL = [0.3, 0.36, 0.5, 1]
SLOT_NORMAL = [0.12, 0.15, 0.26, 0.95]
SLOT_SELECTED = [0.96, 0.78, 0.25, 1]


def sale_slot(m, index):
    """An item for sale: its icon, the price on a band along the bottom and the level it needs."""
    return m.obj(f"Item{index + 1}", [m.sized([SALE_CELL[0] - 10, SALE_CELL[1] - 10]), m.image(SLOT_NORMAL),
                                      {"type": "Button"},
                                      {"type": "ShopItem", "icon": "Icon", "priceBackground": "Price",
                                       "priceIcon": "Price/Coin", "priceText": "Price/Text",
                                       "reqLevelBlock": "Level", "reqLevelIcon": "Level/Icon",
                                       "reqLevelText": "Level/Text", "backNormalColor": SLOT_NORMAL,
                                       "backSelectColor": SLOT_SELECTED, "priceNormalColor": m.WHITE,
                                       "priceLockedColor": [1, 0.45, 0.4, 1], "reqLevelNormalColor": m.WHITE,
                                       "reqLevelLockedColor": [1, 0.45, 0.4, 1], "priceNormalIcon": "Coin",
                                       "priceLockedIcon": "Coin_Locked", "priceBackNormalIcon": "PriceBack",
                                       "priceBackLockedIcon": "PriceBack_Locked", "reqLevelNormalIcon": "Exp",
                                       "reqLevelLockedIcon": "Exp_Locked"}], [
        m.obj("Icon", [m.inset(15, 15, 15, 70), m.image(preserveAspect=True)]),
        m.obj("Price", [m.at([0.5, 1], [0, -8], [SALE_CELL[0] - 26, 54]), m.image()], [
            m.obj("Coin", [m.at([0, 0.5], [8, 0], [42, 42]), m.image(sprite="Coin")]),
            m.label("Text", m.inset(56, 0, 6, 0), "0", 36, "MiddleLeft"),
        ]),
        m.obj("Level", [m.at([1, 0], [-6, 6], [90, 44]), m.image([0.06, 0.08, 0.15, 0.85])], [
            m.obj("Icon", [m.at([0, 0.5], [2, 0], [40, 40]), m.image(sprite="Exp")]),
            m.label("Text", m.inset(44, 0, 2, 0), "0", 32, "MiddleLeft"),
        ]),
    ], active=False)


def own_slot(m, index):
    return m.obj(f"Own{index + 1}", [m.sized([OWN_CELL, OWN_CELL]), m.image(SLOT_NORMAL), {"type": "Button"},
                                     {"type": "ShopOwnItem", "icon": "Icon", "backNormalColor": SLOT_NORMAL,
                                      "backSelectColor": SLOT_SELECTED}], [
        m.obj("Icon", [m.inset(14, 14, 14, 14), m.image(preserveAspect=True)]),
    ], active=False)


def shop_tab(m, name, component, count, tab_button, active):
    """One kind of item: the owned row along the top, the items for sale in a grid below it."""
    rows = -(-count // 5)
    return m.obj(name, [m.stretch(), {"type": component, "contentHolderTop": "Owned/Row", "itemsHolder": "ForSale/Grid",
                                      "tabButton": f"Shop/{tab_button}", "tabActiveColor": TAB_ACTIVE,
                                      "tabNormalColor": TAB_NORMAL}], [
        m.label("OwnedTitle", m.at([0, 0], [50, 160], [600, 50]), "Yours", 38, "MiddleLeft", m.GOLD),
        m.obj("Owned", [m.at([0, 0], [40, 210], [1840, OWN_CELL]), m.image([0.06, 0.08, 0.15, 0.6]),
                        {"type": "ScrollRect", "horizontal": True, "vertical": False, "content": "Row"}], [
            m.obj("Row", [m.at([0, 0], [0, 0], [OWN_CELL * count, OWN_CELL]),
                          {"type": "GridLayoutGroup", "cellSize": [OWN_CELL, OWN_CELL], "spacing": [0, 0],
                           "constraint": "FixedRowCount", "constraintCount": 1, "fitWidth": True}],
                  [own_slot(m, i) for i in range(count)]),
        ]),
        m.label("ForSaleTitle", m.at([0, 0], [50, 395], [600, 50]), "For sale", 38, "MiddleLeft", m.GOLD),
        m.obj("ForSale", [m.at([0, 0], [40, 445], [1030, 600]), m.image([0.06, 0.08, 0.15, 0.6]),
                          {"type": "ScrollRect", "horizontal": False, "vertical": True, "content": "Grid"}], [
            m.obj("Grid", [m.at([0, 0], [15, 0], [SALE_CELL[0] * 5, SALE_CELL[1] * rows]),
                           {"type": "GridLayoutGroup", "cellSize": SALE_CELL, "spacing": [0, 0],
                            "constraint": "FixedColumnCount", "constraintCount": 5, "fitHeight": True,
                            "padding": [0, 0, 10, 10]}],
                  [sale_slot(m, i) for i in range(count)]),
        ]),
    ], active=active)


def shop_panel(m, characters, locations):
    return m.panel("Shop", [{"type": "ShopPanel", "panelName": "Shop", "panels": ["Characters", "Locations"],
                             "tabButtons": ["CharactersTab", "LocationsTab"], "buyBlock": "BuyBlock",
                             "buyButton": "BuyBlock/BuyButton", "priceText": "BuyBlock/Price",
                             "applyButtonBlock": "ApplyBlock", "applyButton": "ApplyBlock/ApplyButton",
                             "applyButtonText": "ApplyBlock/ApplyButton/Caption", "closeButton": "CloseButton"}], [
        m.backdrop("Band", m.at([0, 0], [0, 0], [1920, 140]), [0.06, 0.08, 0.15, 0.85]),
        m.button("CharactersTab", m.at([0, 0], [40, 20], [340, 100]), "Characters", TAB_ACTIVE),
        m.button("LocationsTab", m.at([0, 0], [400, 20], [340, 100]), "Locations", TAB_NORMAL),
        values_block(m, m.at([0, 0], [1040, 20], [560, 100])),
        m.obj("LocationView", [m.at([1, 0], [-60, 420], [720, 440]), m.image(preserveAspect=True)], active=False),
        shop_tab(m, "Characters", "ShopCharPanel", characters, "CharactersTab", True),
        shop_tab(m, "Locations", "ShopLocationPanel", locations, "LocationsTab", False),
        m.obj("BuyBlock", [m.at([1, 1], [-60, -40], [720, 130]), m.image(m.CARD)], [
            m.obj("Coin", [m.at([0, 0.5], [30, 0], [70, 70]), m.image(sprite="Coin")]),
            m.label("Price", m.at([0, 0.5], [115, 0], [220, 90]), "0", 56, "MiddleLeft", m.GOLD),
            m.button("BuyButton", m.at([1, 0.5], [-15, 0], [330, 104]), "Buy", m.POSITIVE),
        ], active=False),
        m.obj("ApplyBlock", [m.at([1, 1], [-60, -40], [720, 130])], [
            m.button("ApplyButton", m.at([1, 0.5], [-15, 0], [330, 104]), "Apply", m.POSITIVE),
        ], active=False),
        m.button("CloseButton", m.at([1, 0], [-40, 20], [240, 100]), "Close", m.DANGER),
    ])


def extend_main_menu_shop(m, main_menu, characters, locations):
    manager = next(c for c in main_menu["components"] if c["type"] == "MenuManager")
    for name in ["Shop", "Lootbox"]:
        if name not in manager["panels"]:
            manager["panels"].append(name)
    main_menu["components"].append({"type": "LootboxManager", "showPanelButton": "Main/LootboxButton",
                                    "openLootboxBtn": "Lootbox/OpenSpace/OpenButton", "openLootboxBtnSpace": "Lootbox/OpenSpace",
                                    "lootboxes": [f"Stored lootbox {i + 1}" for i in range(STORED_VIEWS)],
                                    "lootbox": "Lootbox to open", "mainLootbox": "Main lootbox",
                                    "charViewManager": "Lootbox characters"})
    child(main_menu, "Main")["children"].append(
        m.button("LootboxButton", m.at([1, 0.5], [-60, 270], [420, 110]), "Lootboxes", m.GOLD, caption_color=m.INK))
    replace_child(main_menu, lootbox_panel(m))
    main_menu["components"].append({"type": "LocationsViewManager", "viewImage": "Shop/LocationView",
                                    "locationIcons": [{"id": i + 1, "sprite": f"Location_{i + 1}"}
                                                      for i in range(locations)]})
    replace_child(main_menu, shop_panel(m, characters, locations))


def values_block(m, rect):
    """Level and money, with the button that offers more money."""
    return m.obj("ValuesBlock", [rect, m.image(m.CARD),
                                 {"type": "ValuesBlock", "levelText": "Level", "moneyText": "Money",
                                  "addMoneyButton": "AddMoneyButton"}], [
        m.obj("LevelIcon", [m.at([0, 0.5], [16, 0], [64, 64]), m.image(sprite="Exp")]),
        m.obj("Level", [m.at([0, 0.5], [90, 0], [110, 70]), m.text("0", 44, "MiddleLeft", m.GOLD)]),
        m.obj("MoneyIcon", [m.at([0, 0.5], [210, 0], [64, 64]), m.image(sprite="Coin")]),
        m.obj("Money", [m.at([0, 0.5], [284, 0], [180, 70]), m.text("0", 44, "MiddleLeft", m.WHITE)]),
        m.button("AddMoneyButton", m.at([1, 0.5], [-12, 0], [70, 70]), "+", m.POSITIVE, size=48),
    ])


def extend_main_menu(m, main_menu):
    child(main_menu, "Main")["children"].append(values_block(m, m.at([0.5, 0], [0, 40], [560, 100])))
    catalogue = json.loads(SHOP_DATA.read_text(encoding="utf-8"))
    extend_main_menu_shop(m, main_menu, len(catalogue["Characters"]), len(catalogue["Locations"]))


EXP_CELLS = 10


def experience_bar(m):
    """Ten cells along the bottom, with the fine slider of the cell being filled above them."""
    width = 900
    cell = (width - 20 - (EXP_CELLS - 1) * 6) / EXP_CELLS
    cells = [m.obj(f"Cell{i + 1}", [m.at([0, 0], [10 + i * (cell + 6), 40], [cell, 26]), m.image([0.1, 0.12, 0.2, 1]),
                                     {"type": "FillSliderAnimation"}], [
        m.obj("Fill", [m.stretch(), m.image([0.42, 0.66, 0.86, 1], imageType="Filled", fillMethod="Horizontal"),
                       {"type": "CustomSlider"}]),
    ]) for i in range(EXP_CELLS)]
    return m.obj("ExperienceBar", [m.at([0.5, 1], [0, -20], [width, 76]), m.image([0.06, 0.08, 0.15, 0.8]),
                                   {"type": "ExperienceBar", "progressSlider": "Progress/Fill",
                                    "cells": [f"Cell{i + 1}" for i in range(EXP_CELLS)], "cellFillTime": 0.5}], [
        m.obj("Progress", [m.at([0, 0], [10, 10], [width - 20, 20]), m.image([0.1, 0.12, 0.2, 1])], [
            m.obj("Fill", [m.stretch(), m.image(m.GOLD, imageType="Filled", fillMethod="Horizontal", fillAmount=0),
                           {"type": "CustomSlider"}]),
        ]),
    ] + cells)


def new_level_panel(m):
    views = [m.obj(f"Item{i + 1}", [m.centre([-330 + i * 220, 0], [200, 200]), m.image([0.1, 0.12, 0.2, 1]),
                                    {"type": "ShopItemSimpleView", "iconImage": "Icon"}], [
        m.obj("Icon", [m.inset(10, 10, 10, 10), m.image(preserveAspect=True)]),
    ], active=False) for i in range(4)]
    return m.panel("NewLevel", [m.image(m.DIM),
                                {"type": "NewLevelPanel", "itemsAvailablePanel": "Items", "noItemsPanel": "NoItems",
                                 "levelTexts": ["Title"], "shopItemViews": [f"Items/Row/Item{i + 1}" for i in range(4)],
                                 "shopButton": "ShopButton", "closeButton": "CloseButton"}], [
        m.backdrop("Window", m.centre([0, 0], [1100, 640]), m.CARD),
        m.label("Title", m.centre([0, -240], [1000, 100]), "Level 1", 72, color=m.GOLD),
        m.obj("Items", [m.centre([0, -20], [1000, 300])], [
            m.label("Caption", m.at([0.5, 0], [0, 0], [1000, 60]), "New items in the shop", 44),
            m.obj("Row", [m.centre([0, 30], [1000, 220])], views),
        ]),
        m.obj("NoItems", [m.centre([0, -20], [1000, 300])], [
            m.label("Text", m.stretch(), "Keep playing to unlock new items", 44),
        ], active=False),
        m.button("ShopButton", m.centre([210, 220], m.BUTTON), "Go to shop", m.POSITIVE),
        m.button("CloseButton", m.centre([-210, 220], m.BUTTON), "Close", m.NEUTRAL),
    ])


def replace_child(template, panel):
    children = template["children"]
    for i, c in enumerate(children):
        if c.get("name") == panel["name"]:
            children[i] = panel
            return
    children.append(panel)


STORED_VIEWS = 4
STRIP_SLOT = [200, 220]
ROULETTE_SLOTS = 50


def lootbox_dialog(m):
    """A box found in a location: take it for later, or open it now for a video. It dims the location
    like the other dialogs, so the buttons it stands over read as put aside, not cut off."""
    return m.panel("LootboxDialog", [m.image(m.DIM), {"type": "LootboxDialogPanel", "takeButton": "TakeButton",
                                      "openButton": "OpenButton", "closeButton": "CloseButton"}], [
        m.backdrop("Window", m.centre([0, 0], [960, 460]), m.CARD),
        m.obj("Icon", [m.centre([0, -140], [110, 110]), m.image(sprite="Lootbox")]),
        m.label("Text", m.centre([0, -20], [880, 110]), "A lootbox! Take it for later or open it now.", 44),
        m.button("TakeButton", m.centre([-300, 140], [280, 100]), "Take", m.PRIMARY),
        m.button("OpenButton", m.centre([0, 140], [280, 100]), "Open", m.POSITIVE),
        m.button("CloseButton", m.centre([300, 140], [280, 100]), "Close", m.NEUTRAL),
    ])


def lootbox_panel(m):
    """The stored boxes in the menu scene, with the button that opens one."""
    return m.panel("Lootbox", [{"type": "LootboxPanel", "panelName": "Lootbox", "closeButton": "CloseButton"}], [
        m.backdrop("Band", m.at([0, 0], [0, 0], [1920, 140]), [0.06, 0.08, 0.15, 0.85]),
        m.label("Title", m.at([0, 0], [60, 20], [900, 100]), "Your lootboxes", 60, "MiddleLeft", m.GOLD),
        values_block(m, m.at([0, 0], [1040, 20], [560, 100])),
        # under the band, on a strip of its own, clear of the boxes and the characters of the scene
        m.obj("HintStrip", [m.at([0.5, 0], [0, 160], [1100, 80]), m.image([0.02, 0.03, 0.07, 0.6], raycastTarget=False)], [
            m.label("Hint", m.stretch(), "Find lootboxes in the locations and take them.", 40),
        ]),
        m.obj("OpenSpace", [m.at([0.5, 1], [0, -60], [420, 120])], [
            m.button("OpenButton", m.stretch(), "Open", m.POSITIVE, size=52),
        ], active=False),
        m.button("CloseButton", m.at([1, 0], [-40, 20], [240, 100]), "Close", m.DANGER),
    ])


def roulette_slot(m):
    return m.obj("Roulette slot", [m.sized(STRIP_SLOT), {"type": "RouletteSlot", "amountText": "Amount", "icon": "Icon",
                                                         "selectedBackground": "Selected"}], [
        m.obj("Back", [m.inset(6, 6, 6, 6), m.image([0.12, 0.15, 0.26, 1])]),
        m.obj("Selected", [m.inset(2, 2, 2, 2), m.image(m.GOLD)], active=False),
        m.obj("Icon", [m.inset(26, 20, 26, 70), m.image(preserveAspect=True)]),
        m.label("Amount", m.at([0.5, 1], [0, -14], [180, 54]), "0", 40),
    ])


def prize_groups():
    """Rolls 0..99: money most often, then experience, a character, rarely a location."""
    catalogue = json.loads(SHOP_DATA.read_text(encoding="utf-8"))
    icons = {c["Id"]: c["Icon"] for c in catalogue["Characters"]}
    money = [{"kind": "Money", "icon": "Coin", "isCountable": True, "value": v, "chance": 50} for v in (50, 100, 150, 250)]
    exp = [{"kind": "Exp", "icon": "Exp", "isCountable": True, "value": v, "chance": 30} for v in (100, 200, 400)]
    avatars = [{"kind": "Avatar", "icon": icons[i], "isCountable": False, "value": i, "chance": 15}
               for i in (1, 2, 5, 8, 12) if i in icons]
    levels = [{"kind": "Level", "icon": f"Location_{i}", "isCountable": False, "value": i, "chance": 5} for i in (2, 3, 4)]
    return [{"name": "Money", "minChance": 0, "maxChance": 49, "items": money},
            {"name": "Experience", "minChance": 50, "maxChance": 79, "items": exp},
            {"name": "Characters", "minChance": 80, "maxChance": 94, "items": avatars},
            {"name": "Locations", "minChance": 95, "maxChance": 99, "items": levels}]


def roulette_panel(m):
    """The strip of prizes under the marker line, the launch button, and the prize won."""
    return m.panel("Roulette", [m.image(m.DIM),
                                {"type": "RoulettePanel", "panelName": "Roulette", "slotTemplate": "Roulette slot",
                                 "itemsAmount": ROULETTE_SLOTS, "itemsHolder": "Window/View/Strip",
                                 "launchButton": "LaunchSpace/LaunchButton", "launchSpace": "LaunchSpace",
                                 "inititalScrollSpeed": 40.0, "minVelocity": 10.0, "maxVelocity": 16.0,
                                 "line": "Window/Line", "prizePanel": "PrizePanel", "prizeImage": "PrizePanel/Image",
                                 "amountText": "PrizePanel/Amount", "takeButton": "PrizePanel/TakeButton",
                                 "closeButton": "CloseButton", "prizes": prize_groups()}], [
        m.label("Title", m.at([0.5, 0], [0, 150], [1200, 100]), "Prize roulette", 64, color=m.GOLD),
        m.obj("Window", [m.centre([0, -20], [1700, 300]), m.image(m.CARD)], [
            m.obj("View", [m.inset(50, 40, 50, 40), m.image([0.06, 0.08, 0.15, 1]),
                           {"type": "ScrollRect", "horizontal": False, "vertical": False, "content": "Strip"}], [
                m.obj("Strip", [m.at([0, 0.5], [0, 0], [STRIP_SLOT[0] * ROULETTE_SLOTS, STRIP_SLOT[1]]),
                                {"type": "HorizontalLayoutGroup", "spacing": 0, "childAlignment": "MiddleLeft",
                                 "fitWidth": True}], []),
            ]),
            m.obj("Line", [m.centre([0, 0], [8, 280]), m.image(m.DANGER)]),
        ]),
        m.obj("LaunchSpace", [m.at([0.5, 1], [0, -170], [460, 130])], [
            m.button("LaunchButton", m.stretch(), "Spin", m.POSITIVE, size=56),
        ]),
        m.button("CloseButton", m.at([1, 0], [-40, 40], [240, 100]), "Close", m.NEUTRAL),
        m.obj("PrizePanel", [m.stretch(), m.image(m.DIM)], [
            m.backdrop("Card", m.centre([0, 0], [800, 600]), m.CARD),
            m.label("Title", m.centre([0, -220], [760, 90]), "You won!", 64, color=m.GOLD),
            m.obj("Image", [m.centre([0, -40], [260, 260]), m.image(preserveAspect=True)]),
            m.label("Amount", m.centre([0, 120], [400, 80]), "0", 60, color=m.GOLD),
            m.button("TakeButton", m.centre([0, 220], m.BUTTON), "Take", m.POSITIVE),
        ], active=False),
    ])


def templates(m):
    return [roulette_slot(m)]

