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


def social_button(g, name, caption, normal, active, others, x):
    """An opening button of the picker: its icon turns active when pressed, the others show a lock."""
    return g.obj(name, [g.at([0, 0], [x, 350], [150, 110]), g.image(g.NEUTRAL), {"type": "Button"},
                        {"type": "SocialButton", "iconImage": "Icon", "lockObject": "Lock", "normalSprite": normal,
                         "activeSprite": active, "linkedButtons": [f"Game/SocialButtons/{o}" for o in others]}], [
        g.obj("Icon", [g.at([0.5, 0], [0, 8], [64, 64]), g.image(sprite=normal)]),
        g.label("Caption", g.at([0.5, 1], [0, -2], [150, 34]), caption, 26),
        g.obj("Lock", [g.stretch(), g.image([0.02, 0.03, 0.07, 0.6])], active=False),
    ])


def social_buttons(g):
    return g.obj("SocialButtons", [g.at([0, 0], [0, 0], [0, 0])], [
        social_button(g, "EmojiButton", "Emoji", "Emoji_0", "Emoji_1", ["AnimButton"], 40),
        social_button(g, "AnimButton", "Dance", "AnimIcon_0", "AnimIcon_1", ["EmojiButton"], 200),
    ])


def grid(g, name, kind, sprite, count, cell, columns):
    """A grid of picker cells; the cells stay hidden until the grid fills them."""
    cells = [g.obj(f"Cell {i}", [g.sized(cell)], [
        g.obj("Item", [g.stretch(), g.image(g.BAND), {"type": "Button"}, {"type": kind}], [
            g.obj("Picture", [g.inset(8, 8, 8, 8), g.image(sprite=f"{sprite}_{i}", preserveAspect=True)]),
        ]),
    ], active=False) for i in range(count)]
    return g.obj(name, [g.inset(20, 90, 20, 20), {"type": "GridScrollPanel", "contentHolder": "Content",
                                                     "disableTime": 10.0,
                                                     "closeButton": "Game/Picker/Frame/CloseButton"}], [
        g.obj("Content", [g.stretch(), {"type": "GridLayoutGroup", "cellSize": cell, "spacing": [10, 10],
                                        "constraint": "FixedColumnCount", "constraintCount": columns}], cells),
    ], active=False)


def picker(g):
    """The emoji and animation picker over the right of the view; it closes by itself."""
    return g.obj("Picker", [g.at([0, 0], [0, 0], [0, 0]),
                            {"type": "GridPanelsManager", "emojiPanel": "Frame/EmojiGrid", "animPanel": "Frame/AnimGrid",
                             "titleText": "Frame/Title", "panelContentHolder": "Frame",
                             "linkedButtons": ["Game/SocialButtons/EmojiButton", "Game/SocialButtons/AnimButton"]}], [
        g.obj("Frame", [g.at([1, 0], [-340, 290], [760, 460]), g.image(g.CARD)], [
            g.label("Title", g.at([0, 0], [20, 14], [500, 64]), "Emoji", 40, "MiddleLeft", g.GOLD),
            g.button("CloseButton", g.at([1, 0], [-14, 14], [150, 64]), "Close", g.NEUTRAL, size=30),
            grid(g, "EmojiGrid", "EmojiItem", "Emoji", 32, [80, 80], 8),
            grid(g, "AnimGrid", "AnimItem", "AnimIcon", 8, [165, 150], 4),
        ], active=False),
    ])


def hud(g):
    """What the social features add to the heads-up layer."""
    return [chat(g), social_buttons(g), picker(g)]


def extend_game_menu(g, game_menu):
    """The location menu's links to the social panels."""
    manager = next(c for c in game_menu["components"] if c["type"] == "GameManager")
    manager.update({"gridPanels": "Game/Picker", "emojiButton": "Game/SocialButtons/EmojiButton",
                    "animButton": "Game/SocialButtons/AnimButton"})


def scene_objects():
    """Components of the location's game menu object itself."""
    return [{"type": "BlockController"}]
