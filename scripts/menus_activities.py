"""The location menu's panels of the portals and the cinema, added to the game menu by
generate_menus.py. `m` is the generate_menus module, whose widget helpers these use."""


def links():
    """The GameManager's paths of these panels."""
    return {"portalPanel": "PortalDialog"}


def portal_dialog(m):
    return m.panel("PortalDialog", [m.image(m.DIM), {"type": "PortalDialogPanel"}], [
        m.backdrop("Window", m.centre([0, 0], [900, 420]), m.CARD),
        m.label("Title", m.centre([0, -120], [800, 90]), "Portal", 60, color=m.GOLD),
        m.label("Text", m.centre([0, -20], [800, 100]), "Go through the portal?", 46),
        m.button("AcceptButton", m.centre([180, 120], [320, 110]), "Accept", m.POSITIVE),
        m.button("CloseButton", m.centre([-180, 120], [320, 110]), "Close", m.NEUTRAL),
    ])


def panels(m):
    return [portal_dialog(m)]
