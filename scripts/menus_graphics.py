"""The anti-aliasing setting in the settings panel: the renderer's own choice, none, smoothed edges, or
2 or 4 samples a pixel, a row under the bots' row. Called from generate_menus.py with its widget
helpers, after menus_bots."""

from menus_bots import ROW, child, rect


def anti_aliasing_row(m, y):
    return m.obj("AntiAliasing", [m.centre([0, y], [720, ROW])], [
        m.label("Title", m.at([0, 0.5], [0, 0], [330, ROW]), "Anti-aliasing", 40, "MiddleLeft"),
        m.obj("AntiAliasingSlider", [m.at([1, 0.5], [-160, 0], [180, 60]),  # starts where the bots' does
                                     {"type": "Slider", "minValue": 0, "maxValue": 4, "wholeNumbers": True}]),
        # set by the panel; a fixed caption here would be localised over the chosen name
        m.label("AntiAliasingValue", m.at([1, 0.5], [0, 0], [150, ROW]), "", 32, "MiddleRight", m.GOLD),
    ])


def extend_global_menu(m, global_menu):
    """The window reaches the screen's bottom edge, so it grows upwards: the rows from the title to
    the bots' row move up to make room, and the rows below stay where they are."""
    settings = child(global_menu, "Settings")
    row_y = rect(child(settings, "Bots"))["anchoredPosition"][1]
    for o in settings["children"]:
        position = rect(o)["anchoredPosition"]
        if o["name"] != "Window" and position[1] <= row_y and rect(o)["anchorMin"] == [0.5, 0.5]:
            position[1] -= ROW
    window = rect(child(settings, "Window"))
    window["sizeDelta"][1] += ROW
    window["anchoredPosition"][1] -= ROW / 2
    index = settings["children"].index(child(settings, "Bots")) + 1
    settings["children"].insert(index, anti_aliasing_row(m, row_y))
    panel = next(c for c in settings["components"] if c["type"] == "SettingsPanel")
    panel.update({"antiAliasingSlider": "AntiAliasing/AntiAliasingSlider",
                  "antiAliasingValue": "AntiAliasing/AntiAliasingValue"})
