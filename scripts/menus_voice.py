"""Voice in the menu templates: the microphone picker, the voice diagnostic line and its restart button
in the settings panel, and the speaker list of a location. Called from generate_menus.py with its widget
helpers."""


def child(template, name):
    return next(c for c in template["children"] if c["name"] == name)


def settings_controls(m):
    return [
        m.button("MicrophoneButton", m.centre([-140, 235], [620, 70]), "Microphone", m.PRIMARY, size=32,
                 extra=[{"type": "MicrophonePicker", "button": "MicrophoneButton",
                         "caption": "MicrophoneButton/Caption"}]),
        m.button("RestartVoiceButton", m.centre([320, 235], [260, 70]), "Restart voice", m.NEUTRAL, size=32),
        m.obj("VoiceDebug", [m.centre([0, 295], [920, 40]), m.text("", 22, color=m.WHITE),
                             {"type": "VoiceDebug", "textField": "VoiceDebug",
                              "reinitButton": "RestartVoiceButton"}]),
    ]


def extend_global_menu(m, global_menu):
    settings = child(global_menu, "Settings")
    index = settings["children"].index(child(settings, "CloseButton"))
    settings["children"][index:index] = settings_controls(m)


def extend_game_menu(m, game_menu):
    game_menu["components"].append({"type": "SpeakerManager"})
