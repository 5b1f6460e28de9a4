"""The Bots setting in the settings panel: how many bots play beside the player (0 to 15), a row under the
language that moves the rows below it down. Called from generate_menus.py with its widget helpers."""

ROW = 90  # canvas units the rows below the new one move down


def child(template, name):
    return next(c for c in template["children"] if c["name"] == name)


def rect(o):
    return next(c for c in o["components"] if c["type"] == "RectTransform")


def bots_row(m, y):
    return m.obj("Bots", [m.centre([0, y], [720, ROW])], [
        m.label("Title", m.at([0, 0.5], [0, 0], [330, ROW]), "Bots beside you", 40, "MiddleLeft"),
        # the slider starts clear of the title's 330 (its knob stands out 30 past either end)
        m.obj("BotsSlider", [m.at([1, 0.5], [-90, 0], [250, 60]),
                             {"type": "Slider", "minValue": 0, "maxValue": 15, "wholeNumbers": True}]),
        m.label("BotsValue", m.at([1, 0.5], [0, 0], [80, ROW]), "0", 44, "MiddleRight", m.GOLD),
    ])


def extend_global_menu(m, global_menu):
    settings = child(global_menu, "Settings")
    language = rect(child(settings, "Language"))
    row_y = language["anchoredPosition"][1] + ROW
    for o in settings["children"]:
        position = rect(o)["anchoredPosition"]
        if o["name"] != "Window" and position[1] >= row_y - ROW / 2 and rect(o)["anchorMin"] == [0.5, 0.5]:
            position[1] += ROW
    window = rect(child(settings, "Window"))
    window["sizeDelta"][1] += ROW
    # grows downwards as far as the screen's edge (540 below the centre), the rest upwards
    window["anchoredPosition"][1] = 540 - window["sizeDelta"][1] / 2
    index = settings["children"].index(child(settings, "Language")) + 1
    settings["children"].insert(index, bots_row(m, row_y))
    panel = next(c for c in settings["components"] if c["type"] == "SettingsPanel")
    panel.update({"botsSlider": "Bots/BotsSlider", "botsValue": "Bots/BotsValue"})
