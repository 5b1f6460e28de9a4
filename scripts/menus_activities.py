"""The location menu's panels of the portals and the cinema, added to the game menu by
generate_menus.py. `m` is the generate_menus module, whose widget helpers these use."""

# The plain notices of the game menu that these panels stand in for.
REPLACED_NOTICES = {"CinemaNoTicket", "CinemaExit"}


def links():
    """The GameManager's paths of these panels."""
    return {"portalPanel": "PortalDialog", "cinemaShopPanel": "CinemaShop",
            "cinemaForceFieldPanel": "CinemaForceField", "cinemaExitButton": "CinemaExit/ExitButton"}


def portal_dialog(m):
    return m.panel("PortalDialog", [m.image(m.DIM), {"type": "PortalDialogPanel"}], [
        m.backdrop("Window", m.centre([0, 0], [900, 420]), m.CARD),
        m.label("Title", m.centre([0, -120], [800, 90]), "Portal", 60, color=m.GOLD),
        m.label("Text", m.centre([0, -20], [800, 100]), "Go through the portal?", 46),
        m.button("AcceptButton", m.centre([180, 120], [320, 110]), "Accept", m.POSITIVE),
        m.button("CloseButton", m.centre([-180, 120], [320, 110]), "Close", m.NEUTRAL),
    ])


def card(m, name, components, title, message, buttons):
    """A card in the middle, as the places' panels are: the player walks away or closes it. It dims
    the location like the portal's dialog, so the buttons it stands over read as put aside, not cut off."""
    return m.panel(name, [m.image(m.DIM)] + components, [
        m.backdrop("Window", m.centre([0, 0], [900, 480]), m.CARD),
        m.label("Title", m.centre([0, -140], [800, 90]), title, 60, color=m.GOLD),
        m.label("Text", m.centre([0, -40], [820, 110]), message, 44),
    ] + buttons)


def cinema_shop(m):
    return card(m, "CinemaShop", [{"type": "CinemaShopPanel", "priceText": "Price/Amount"}], "Cinema ticket",
                "A ticket lets you into the hall once within five minutes", [
        # under the two lines of the message, above the buttons, with room on both sides
        m.obj("Price", [m.centre([0, 55], [300, 70])], [
            m.obj("Coin", [m.at([0, 0.5], [40, 0], [60, 60]), m.image(sprite="Coin")]),
            m.obj("Amount", [m.at([0, 0.5], [120, 0], [160, 70]), m.text("0", 48, "MiddleLeft", m.GOLD)]),
        ]),
        m.button("BuyButton", m.centre([180, 155], [320, 100]), "Buy", m.POSITIVE),
        m.button("CloseButton", m.centre([-180, 155], [320, 100]), "Close", m.NEUTRAL),
    ])


def cinema_force_field(m):
    return card(m, "CinemaForceField", [{"type": "CinemaForceFieldPanel"}], "Force field",
                "Use your ticket to enter the hall?", [
        m.button("AcceptButton", m.centre([180, 120], [320, 100]), "Enter", m.POSITIVE),
        m.button("CloseButton", m.centre([-180, 120], [320, 100]), "Close", m.NEUTRAL),
    ])


def cinema_no_ticket(m):
    return card(m, "CinemaNoTicket", [{"type": "SimplePanel", "panelName": "CinemaNoTicket"}], "You need a ticket",
                "Buy a ticket at the booth to enter the hall", [
        m.button("CloseButton", m.centre([0, 120], [300, 100]), "Close", m.NEUTRAL),
    ])


def cinema_exit(m):
    return card(m, "CinemaExit", [{"type": "SimplePanel", "panelName": "CinemaExit"}], "Exit",
                "Leave the cinema?", [
        m.button("ExitButton", m.centre([180, 120], [320, 100]), "Leave", m.POSITIVE),
        m.button("CloseButton", m.centre([-180, 120], [320, 100]), "Stay", m.NEUTRAL),
    ])


def panels(m):
    return [portal_dialog(m), cinema_shop(m), cinema_force_field(m), cinema_no_ticket(m), cinema_exit(m)]
