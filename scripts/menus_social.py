"""The location menu's social panels (chat, players, friends, money), added to the game menu by
generate_menus.py. `g` is the generate_menus module, whose widget helpers these use."""

CHAT_WIDTH = 780
LINE = [CHAT_WIDTH - 24, 40]


def chat_box(g, name, height, lines, active=True):
    """A box of pooled lines under a column; the lines are free (inactive) at first."""
    items = [g.obj(f"Line {i}", [g.sized(LINE), g.text("", 30, "MiddleLeft"), {"type": "ChatMessageItem"}],
                   active=False) for i in range(lines)]
    return g.obj(name, [g.at([0, 1], [0, 0], [CHAT_WIDTH, height], [0, 1]), g.image([0.02, 0.03, 0.07, 0.55]),
                        {"type": "VerticalLayoutGroup", "padding": [12, 12, 8, 8], "spacing": 4},
                        {"type": "ChatBox", "maxMsgHeight": 44}], items, active=active)


def chat(g):
    """Bottom left, above the exit button: the full box first shown, the mini box, the input line."""
    input_y = -150
    return g.obj("Chat", [g.at([0, 1], [40, input_y], [CHAT_WIDTH, 90], [0, 1]),
                          {"type": "Chat", "inputField": "Input", "sendButton": "SendButton",
                           "switchButton": "SwitchButton", "minimizeButtonIcon": "SwitchButton/Icon",
                           "fullObject": "Full", "fullBox": "Full/Box", "miniObject": "Mini", "miniBox": "Mini/Box",
                           "upIconSprite": "", "downIconSprite": ""}], [
        g.obj("Full", [g.at([0, 0], [0, -440], [CHAT_WIDTH, 430], [0, 0])], [chat_box(g, "Box", 430, 10)]),
        g.obj("Mini", [g.at([0, 0], [0, -150], [CHAT_WIDTH, 140], [0, 0])], [chat_box(g, "Box", 140, 3)]),
        g.obj("Input", [g.at([0, 0], [0, 0], [CHAT_WIDTH - 300, 80], [0, 0]), g.image(g.WHITE),
                        {"type": "InputField", "characterLimit": 120, "placeholder": "Press Enter to chat"},
                        {"type": "ChatInputField"}]),
        g.button("SendButton", g.at([0, 0], [CHAT_WIDTH - 290, 0], [170, 80], [0, 0]), "Send", g.PRIMARY, size=34),
        g.obj("SwitchButton", [g.at([0, 0], [CHAT_WIDTH - 110, 0], [110, 80], [0, 0]), g.image(g.NEUTRAL),
                               {"type": "Button"}], [
            g.obj("Icon", [g.inset(30, 20, 30, 20), g.image([1, 1, 1, 0])]),
            g.caption("Size", 30),
        ]),
    ])


def hud(g):
    """What the social features add to the heads-up layer."""
    return [chat(g)]


def scene_objects():
    """Components of the location's game menu object itself."""
    return [{"type": "BlockController"}]
