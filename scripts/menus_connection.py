"""The overlay's connection notice: reconnecting, a relay that cannot be reached, a refused key or
login, a room lost after a drop. Called from generate_menus.py; uses its widget helpers."""


def connection_notice(m):
    """A card along the top that leaves the location in view, so the player sees the avatar stay."""
    width = 1080  # leaves the location menu's corner buttons free
    height = 290  # ends above the location menu's social buttons
    return m.obj("ConnectionNotice", [m.stretch(), {"type": "ConnectionNotice"}], [
        m.obj("Window", [m.at([0.5, 0], [0, 30], [width, height]), m.image(m.CARD)], [
            m.label("Message", m.at([0.5, 0], [0, 12], [width - 80, 110]), "", 44, color=m.GOLD),
            m.label("Detail", m.at([0.5, 0], [0, 122], [width - 80, 60]), "", 36),
            m.button("RetryButton", m.at([0.5, 1], [0, -10], [320, 90]), "Retry", m.POSITIVE, active=False),
            m.button("MenuButton", m.at([0.5, 1], [0, -10], [360, 90]), "Main menu", m.DANGER, active=False),
            m.button("OkButton", m.at([0.5, 1], [0, -10], [260, 90]), "OK", m.NEUTRAL, active=False),
        ], active=False),
    ])


def global_menu_panels(m):
    return [connection_notice(m)]
