"""The small widgets of the menus: the loading strip, the link buttons and the main menu's tip card.
Called from generate_menus.py; uses its widget helpers."""

PRIVACY_URL = "https://socialgame.example/privacy"
# The community page: the Russian one for players who read Russian, the international one otherwise.
COMMUNITY_URL_RU = "https://socialgame.example/community/ru"
COMMUNITY_URL = "https://socialgame.example/community"

STRIP_PIECES = 8
STRIP_PIECE = [80, 18]


def loading_strip(m, y):
    """Stripes gliding right under the loading text without end, y below the screen's centre."""
    w, h = STRIP_PIECE
    pieces = [m.obj(f"Piece{i + 1}", [m.at([0, 0.5], [-i * w, 0], [w, h], [0, 0.5]),
                                      m.image(m.GOLD if i % 2 == 0 else m.PRIMARY, raycastTarget=False)])
              for i in range(STRIP_PIECES)]
    band = STRIP_PIECES * w
    # The pieces start at -i widths from the strip's point, a band from -(n-1) widths to one width.
    return m.obj("Strip", [m.centre([band / 2 - w, y], [0, h]),
                           {"type": "LoadingAnimation", "animElements": [f"Piece{i + 1}" for i in range(STRIP_PIECES)],
                            "speed": 160}], pieces)


def privacy_link(m, rect):
    return m.button("PolicyButton", rect, "Privacy policy", m.PRIMARY, size=36,
                    extra=[{"type": "OpenUrlButton", "url": PRIVACY_URL}])


def community_link(m, rect):
    return m.button("CommunityButton", rect, "Community", m.PRIMARY,
                    extra=[{"type": "VariantOpenUrlButton", "url": COMMUNITY_URL_RU, "alternativeUrl": COMMUNITY_URL}])


def tip_card(m):
    """A hint on the start panel that a tap puts away."""
    return m.obj("Tip", [m.at([0, 1], [40, -40], [760, 120]), m.image(m.CARD), {"type": "Button"},
                         {"type": "TapToHide"}], [
        m.label("Text", m.inset(24, 8, 24, 8), "Tip: walk into an open portal to travel with the others", 34,
                "MiddleLeft"),
    ])
