"""The flag game's panels of the location menu: the marker's initial and waiting panels, the match
board and the final board with its rewards. generate_menus.py adds them to the "Game menu" template;
`ui` is that script's module, whose widget helpers build them."""

ENTRIES = 5  # lines of each board

# The flag game's column: the middle of the screen between the left column (status icons, social
# buttons, chat; up to x = 820 of 1920) and the right one (locations, settings, boosts), centred this far
# right of the screen's middle. The band and the board stand in it, and under the board the Join button
# that a player on the marker sees beside the board of a running match.
COLUMN_X = 200
JOIN_BUTTON_POSITION = [COLUMN_X, 630]

# Paths the GameManager links, relative to the "Game menu" object.
GAME_MANAGER_LINKS = {
    "flagInitialPanel": "FlagInitial",
    "flagWaitingPanel": "FlagWaiting",
    "flagGamePanel": "FlagGame",
    "flagFinalPanel": "FlagFinal",
}

# The final panel's reward: coins and experience per second of match and of flag time, the winner's
# extra and the advertisement's factor.
REWARD = {"rewardMultiplier": 2.0, "firstPrise": [50.0, 30.0], "gameTimeMultiplier": 0.5,
          "flagTimeMultiplier": 2.0}


def entry(ui, name, rect, width):
    return ui.obj(name, [rect, ui.image([0.1, 0.13, 0.24, 1]),
                         {"type": "FlagGamePanelEntry"}], [
        ui.label("Place", ui.at([0, 0.5], [10, 0], [60, 70]), "1", 40, color=ui.GOLD),
        ui.obj("Avatar", [ui.at([0, 0.5], [80, 0], [70, 70]), ui.image(preserveAspect=True)]),
        ui.label("Name", ui.at([0, 0.5], [165, 0], [width - 330, 70]), "", 36, "MiddleLeft"),
        ui.label("FlagTime", ui.at([1, 0.5], [-15, 0], [140, 70]), "0:00", 38, "MiddleRight"),
    ], active=False)


def board(ui, width, top, pitch=84):
    return [entry(ui, f"Entry{i + 1}", ui.at([0.5, 0], [0, top + i * pitch], [width, pitch - 8], [0.5, 0]), width)
            for i in range(ENTRIES)]


def strip(ui, name, component, text_name, caption_text):
    """A band in the flag game's column, under the money block and the first-time controls hint, for the
    player standing on the marker."""
    return ui.obj(name, [ui.at([0.5, 0], [COLUMN_X, 290], [600, 100]), ui.image(ui.CARD, raycastTarget=False),
                         component], [
        ui.label(text_name, ui.stretch(), caption_text, 50),
    ], active=False)


def game_panel(ui):
    width = 600
    # In the flag game's column under the money block: the chat, the social buttons and the status icons
    # stay in sight, and the flag's carrier is seen in the middle of the view below it.
    pitch = 68  # lines closer than on the final board, so the board ends above the own avatar's head
    return ui.obj("FlagGame", [ui.at([0.5, 0], [COLUMN_X, 150], [width + 40, 120 + ENTRIES * pitch]),
                               ui.image([0.05, 0.07, 0.14, 0.9], raycastTarget=False),
                               {"type": "FlagGamePanel", "gameTimeText": "GameTime",
                                "entries": [f"Entry{i + 1}" for i in range(ENTRIES)]}], [
        ui.label("Title", ui.at([0, 0], [20, 10], [320, 90]), "Flag game", 42, "MiddleLeft", ui.GOLD),
        ui.label("GameTime", ui.at([1, 0], [-20, 10], [220, 90]), "0:00", 64, "MiddleRight"),
    ] + board(ui, width, 110, pitch), active=False)


def final_panel(ui):
    width = 900
    reward_row = 130 + ENTRIES * 84
    return ui.panel("FlagFinal", [ui.image(ui.DIM),
                                  dict({"type": "FlagFinalPanel",
                                        "entries": [f"Window/Entry{i + 1}" for i in range(ENTRIES)],
                                        "coinsText": "Window/Coins", "expText": "Window/Exp",
                                        "rewardedCoinsText": "Window/AdButton/Coins",
                                        "rewardedExpText": "Window/AdButton/Exp",
                                        "noButton": "Window/NoButton", "adButton": "Window/AdButton"},
                                       **REWARD)], [
        # Between the money block and the experience bar, where the gained coins and experience fly to.
        ui.obj("Window", [ui.centre([0, 17], [width + 80, reward_row + 250]), ui.image(ui.CARD)], [
            ui.label("Title", ui.at([0.5, 0], [0, 20], [width, 90], [0.5, 0]), "Flag game", 56, color=ui.GOLD),
        ] + board(ui, width, 120) + [
            ui.obj("CoinIcon", [ui.at([0.5, 0], [-330, reward_row], [80, 80], [0.5, 0]), ui.image(sprite="Coin")]),
            ui.label("Coins", ui.at([0.5, 0], [-180, reward_row], [200, 80], [0.5, 0]), "0", 56, "MiddleLeft"),
            ui.obj("ExpIcon", [ui.at([0.5, 0], [80, reward_row], [80, 80], [0.5, 0]), ui.image(sprite="Exp")]),
            ui.label("Exp", ui.at([0.5, 0], [230, reward_row], [200, 80], [0.5, 0]), "0", 56, "MiddleLeft"),
            ui.button("NoButton", ui.at([0.5, 1], [-230, -40], [400, 110], [0.5, 1]), "Take", ui.POSITIVE),
            # the advertisement's reward, with the same icons as the base reward
            ui.button("AdButton", ui.at([0.5, 1], [230, -40], [400, 110], [0.5, 1]), "", ui.GOLD, children=[
                ui.obj("CoinIcon", [ui.at([0, 0.5], [15, 0], [60, 60]), ui.image(sprite="Coin", raycastTarget=False)]),
                ui.label("Coins", ui.at([0, 0.5], [85, 0], [110, 90]), "0", 44, "MiddleLeft", ui.INK),
                ui.obj("ExpIcon", [ui.at([0, 0.5], [205, 0], [60, 60]), ui.image(sprite="Exp", raycastTarget=False)]),
                ui.label("Exp", ui.at([0, 0.5], [275, 0], [110, 90]), "0", 44, "MiddleLeft", ui.INK),
            ]),
        ]),
    ])


def flag_panels(ui):
    return [
        strip(ui, "FlagInitial", {"type": "FlagInitialPanel", "playersText": "Players",
                                  "playersTextLocalizationName": "FlagPlayers"}, "Players", "Players: 0/0"),
        strip(ui, "FlagWaiting", {"type": "FlagWaitingPanel", "timerText": "Timer",
                                  "titleTextLocalizationName": "FlagWaiting"}, "Timer", ""),
        game_panel(ui),
        final_panel(ui),
    ]
