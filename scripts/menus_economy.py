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
    child(game_menu, "Game")["children"] += [status_block(m), values_block(m, m.at([0.5, 0], [0, 30], [560, 100]))]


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
