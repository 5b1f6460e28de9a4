"""The economy's panels in the menu templates: the status icon row of a location (and, as they come,
the shop, the boost offers, the lootbox, the roulette, the experience bar and the values block).
Called from generate_menus.py with its widget helpers."""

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


EXP_CELLS = 10


def experience_bar(m):
    """Ten cells along the bottom, with the fine slider of the cell being filled above them."""
    width = 900
    cell = (width - 20 - (EXP_CELLS - 1) * 6) / EXP_CELLS
    cells = [m.obj(f"Cell{i + 1}", [m.at([0, 0], [10 + i * (cell + 6), 40], [cell, 26]), m.image([0.1, 0.12, 0.2, 1]),
                                     {"type": "FillSliderAnimation"}], [
        m.obj("Fill", [m.stretch(), m.image([0.42, 0.66, 0.86, 1], imageType="Filled", fillMethod="Horizontal")]),
    ]) for i in range(EXP_CELLS)]
    return m.obj("ExperienceBar", [m.at([0.5, 1], [0, -20], [width, 76]), m.image([0.06, 0.08, 0.15, 0.8]),
                                   {"type": "ExperienceBar", "progressSlider": "Progress/Fill",
                                    "cells": [f"Cell{i + 1}" for i in range(EXP_CELLS)], "cellFillTime": 0.5}], [
        m.obj("Progress", [m.at([0, 0], [10, 10], [width - 20, 20]), m.image([0.1, 0.12, 0.2, 1])], [
            m.obj("Fill", [m.stretch(), m.image(m.GOLD, imageType="Filled", fillMethod="Horizontal", fillAmount=0)]),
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
        if c["name"] == panel["name"]:
            children[i] = panel
            return
    children.append(panel)
