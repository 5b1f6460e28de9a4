"""The location menu's first-time controls hint: a band below the level and money that lets the
pointer through, shown until the player has walked (the ControlsHint component keeps it shown once).
Called from generate_menus.py; uses its widget helpers."""

HINT = ("Move: W A S D   Jump: Space   Look: drag with the right mouse button   Zoom: wheel   "
        "Talk: hold V   Chat: Enter")


def controls_hint(m):
    return m.obj("ControlsHint", [m.stretch(), {"type": "ControlsHint", "hint": "Hint", "moveDistance": 1.5}], [
        m.obj("Hint", [m.at([0.5, 0], [0, 150], [1000, 120]), m.image([0.02, 0.03, 0.07, 0.6],
                                                                    raycastTarget=False)], [
            m.obj("Text", [m.inset(20, 8, 20, 8), m.text(HINT, 32)]),
        ]),
    ], active=True)


def game_menu_panels(m):
    return [controls_hint(m)]
