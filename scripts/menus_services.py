"""The services' templates: the ads manager with the desktop's own full-screen advertisement, the
analytics manager, and the overlay's ad-timeout panel and link notice. Called from generate_menus.py; uses its
widget helpers."""


def ads_manager(m):
    """The advertisement draws over every other canvas; its close control shows after the countdown."""
    return m.obj("AdsManager", [
        {"type": "Canvas", "sortOrder": 100},
        {"type": "AdsManager", "adsShowDelay": 210.0, "adsTimeout": 60.0, "queuedAdShowDelay": 5.0,
         "instantAdsLimit": 4, "disableAds": False, "timerAdRewardAmount": 20},
        {"type": "AdvertisementPanel"},
    ], [
        m.panel("Screen", [m.image([0.04, 0.04, 0.06, 1])], [
            m.backdrop("Poster", m.centre([0, -60], [1300, 640]), [0.25, 0.18, 0.5, 1]),
            m.label("Kind", m.at([0, 0], [40, 30], [700, 70]), "Advertisement", 40, "MiddleLeft",
                    [0.8, 0.8, 0.85, 1]),
            m.label("Title", m.centre([0, -180], [1200, 120]), "Space Garden", 96, color=m.GOLD),
            m.label("Pitch", m.centre([0, -40], [1200, 120]), "Grow a garden among the stars!", 52),
            m.label("Countdown", m.at([1, 0], [-40, 30], [500, 70]), "", 40, "MiddleRight"),
            m.button("CloseButton", m.at([1, 0], [-40, 30], [120, 120]), "X", m.NEUTRAL, size=60, active=False),
        ]),
    ])


def analytic_manager(m):
    return m.obj("AnalyticManager", [{"type": "AnalyticManager"}])


def ad_timeout_panel(m):
    """Rewarded advertisements paused: the countdown, then the offer to watch."""
    return m.obj("AdTimeout", [m.stretch(), m.image(m.DIM), {"type": "AdTimeoutPanel"}], [
        m.backdrop("Window", m.centre([0, 0], [900, 480]), m.CARD),
        m.label("Text", m.centre([0, -120], [820, 140]), "Too many videos in a row. Try again in:", 44),
        m.label("Timer", m.centre([0, 10], [400, 100]), "0", 72, color=m.GOLD),
        m.button("OkButton", m.centre([0, 150], [300, 100]), "OK", m.NEUTRAL),
        m.button("WatchButton", m.centre([0, 150], [360, 100]), "Watch", m.POSITIVE, active=False),
    ], active=False)


def promo(m):
    """The banner over the whole screen; the picture is a button, the close control shows later."""
    return m.obj("Promo", [m.stretch(), {"type": "PromoManager", "closeButtonAppearanceTime": 3.0}], [
        m.panel("Panel", [m.image([0, 0, 0, 0.85])], [
            m.obj("Picture", [m.centre([0, 0], [1500, 844]), m.image(m.WHITE, preserveAspect=True),
                              {"type": "Button"}]),
            m.button("CloseButton", m.at([1, 0], [-40, 40], [120, 120]), "X", m.NEUTRAL, size=60, active=False),
        ]),
    ])


STAR_COUNT = 5


def rate_panel(m):
    """The rate-us prompt: a row of stars, the rate button once one is picked, and a close control."""
    step = 150
    first = -step * (STAR_COUNT - 1) / 2
    stars = [m.obj(f"Star{i + 1}", [m.centre([first + i * step, -10], [120, 120]), m.image(sprite="Star_Off"),
                                    {"type": "Button"}]) for i in range(STAR_COUNT)]
    return m.panel("Rate", [m.image(m.DIM),
                            {"type": "RateUsPanel", "stars": [f"Stars/Star{i + 1}" for i in range(STAR_COUNT)],
                             "starOffIcon": "Star_Off", "starOnIcon": "Star_On", "starAnimDelay": 0.25,
                             "startStarOpaque": 0.3, "rateUrl": "https://store.example/social-game"}], [
        m.backdrop("Window", m.centre([0, 0], [1000, 560]), m.CARD),
        m.label("Title", m.centre([0, -200], [760, 90]), "Do you enjoy the game?", 56, color=m.GOLD),
        m.label("Text", m.centre([0, -120], [900, 70]), "Tap a star to rate it", 40),
        m.obj("Stars", [m.centre([0, 0], [1000, 200])], stars),
        m.button("RateButton", m.centre([0, 185], [320, 100]), "Rate", m.POSITIVE, active=False),
        # in the card's corner, not over the location's buttons that the dimming puts aside
        m.button("CloseButton", m.centre([430, -210], [100, 100]), "X", m.NEUTRAL, size=52),
    ])


# Placeholder notices of the location menu that this module replaces with their real panel.
REPLACED_NOTICES = {"Rate"}


def game_menu_panels(m):
    return [rate_panel(m)]


def language_row(m, y):
    """The settings' language control, y pixels from the settings window's centre."""
    return m.obj("Language", [m.centre([0, y], [720, 90]), {"type": "LanguageChoice"}], [
        m.label("Title", m.at([0, 0.5], [0, 0], [300, 90]), "Language", 42, "MiddleLeft"),
        m.button("Button", m.at([1, 0.5], [0, 0], [400, 90]), "English", m.PRIMARY, size=38),
    ])


GLOBAL_MENU_LINKS = {"adTimeoutPanel": "AdTimeout"}


def link_notice(m):
    """A link the system could not open: a card over the dimmed screen, like the other cards, with the
    address for the player to type into a browser (plain text: an address is not markup)."""
    return m.obj("LinkNotice", [m.stretch(), {"type": "LinkNotice"}], [
        m.panel("Window", [m.image(m.DIM)], [
            m.backdrop("Card", m.centre([0, 0], [1100, 540]), m.CARD),
            m.label("Title", m.centre([0, -190], [1000, 90]), "The link could not be opened", 52, color=m.GOLD),
            m.label("Hint", m.centre([0, -115], [1000, 60]), "Type this address into your browser:", 40),
            m.backdrop("AddressField", m.centre([0, 15], [1000, 160]), [0.09, 0.12, 0.22, 1]),
            m.obj("Address", [m.centre([0, 15], [960, 160]), m.text("", 38, richText=False)]),
            m.button("BackButton", m.centre([0, 180], [300, 100]), "Back", m.NEUTRAL),
        ]),
    ])


def global_menu_panels(m):
    return [ad_timeout_panel(m), promo(m)]


def templates(m):
    return [ads_manager(m), analytic_manager(m)]
