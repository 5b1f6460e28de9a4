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
        # 24 units under the social buttons' row, so no line of the chat runs under them
        g.obj("Full", [g.at([0, 0], [0, -420], [CHAT_WIDTH, 410], [0, 0])], [chat_box(g, "Box", 410, 9)]),
        g.obj("Mini", [g.at([0, 0], [0, -150], [CHAT_WIDTH, 140], [0, 0])], [chat_box(g, "Box", 140, 3)]),
        g.obj("Input", [g.at([0, 0], [0, 0], [CHAT_WIDTH - 330, 80], [0, 0]), g.image(g.WHITE),
                        {"type": "InputField", "characterLimit": 120, "placeholder": "Press Enter to chat"},
                        {"type": "ChatInputField"}]),
        g.button("SendButton", g.at([0, 0], [CHAT_WIDTH - 320, 0], [170, 80], [0, 0]), "Send", g.PRIMARY, size=34),
        # wide enough for the longest caption, "Tamanho"
        g.obj("SwitchButton", [g.at([0, 0], [CHAT_WIDTH - 140, 0], [140, 80], [0, 0]), g.image(g.NEUTRAL),
                               {"type": "Button"}], [
            g.obj("Icon", [g.inset(30, 20, 30, 20), g.image([1, 1, 1, 0])]),
            g.caption("Size", 30),
        ]),
    ])


# The row of social buttons sits on the chat's full box, under the status icons, clear of the view's
# middle where the avatars stand.
SOCIAL_ROW = [40, 336]
SOCIAL_BUTTON = [186, 60]


def social_button(g, name, caption, normal, active, others, x):
    """An opening button of the picker: its icon turns active when pressed, the others show a lock."""
    return g.obj(name, [g.at([0, 0], [x, SOCIAL_ROW[1]], SOCIAL_BUTTON), g.image(g.NEUTRAL), {"type": "Button"},
                        {"type": "SocialButton", "iconImage": "Icon", "lockObject": "Lock", "normalSprite": normal,
                         "activeSprite": active, "linkedButtons": [f"Game/SocialButtons/{o}" for o in others]}], [
        g.obj("Icon", [g.at([0, 0.5], [8, 0], [46, 46]), g.image(sprite=normal)]),
        g.label("Caption", g.at([0, 0.5], [62, 0], [120, 56]), caption, 28),
        g.obj("Lock", [g.stretch(), g.image([0.02, 0.03, 0.07, 0.6])], active=False),
    ])


def social_buttons(g):
    x = [SOCIAL_ROW[0] + i * (SOCIAL_BUTTON[0] + 12) for i in range(4)]
    return g.obj("SocialButtons", [g.stretch()], [
        social_button(g, "EmojiButton", "Emoji", "Emoji_0", "Emoji_1", ["AnimButton"], x[0]),
        social_button(g, "AnimButton", "Dance", "AnimIcon_0", "AnimIcon_1", ["EmojiButton"], x[1]),
        g.button("PlayersButton", g.at([0, 0], [x[2], SOCIAL_ROW[1]], SOCIAL_BUTTON), "Players", g.NEUTRAL, size=30),
        g.button("FriendsButton", g.at([0, 0], [x[3], SOCIAL_ROW[1]], SOCIAL_BUTTON), "Friends", g.NEUTRAL, size=30),
    ])


def grid(g, name, kind, sprite, count, cell, columns):
    """A grid of picker cells, centred in the picker; the cells stay hidden until the grid fills them."""
    side = (CHAT_WIDTH - columns * cell[0] - (columns - 1) * 10) // 2
    cells = [g.obj(f"Cell {i}", [g.sized(cell)], [
        g.obj("Item", [g.stretch(), g.image(g.BAND), {"type": "Button"}, {"type": kind}], [
            g.obj("Picture", [g.inset(8, 8, 8, 8), g.image(sprite=f"{sprite}_{i}", preserveAspect=True)]),
        ]),
    ], active=False) for i in range(count)]
    return g.obj(name, [g.inset(side, 80, side, 10), {"type": "GridScrollPanel", "contentHolder": "Content",
                                                     "disableTime": 10.0,
                                                     "closeButton": "Game/Picker/Frame/CloseButton"}], [
        g.obj("Content", [g.stretch(), {"type": "GridLayoutGroup", "cellSize": cell, "spacing": [10, 10],
                                        "constraint": "FixedColumnCount", "constraintCount": columns}], cells),
    ], active=False)


# The picker stands over the chat's full box, under the buttons that open it, so the middle of the view
# (the avatars, the flag game's column) and the right column stay in sight while it is open.
PICKER_TOP = SOCIAL_ROW[1] + SOCIAL_BUTTON[1] + 14
PICKER_HEIGHT = 420  # down to the chat's input line, which stays free
PICKER_COLOUR = [0.16, 0.21, 0.35, 1]  # opaque: the chat's lines do not show through


def picker(g):
    """The emoji and animation picker over the chat; it closes by itself."""
    return g.obj("Picker", [g.stretch(),
                            {"type": "GridPanelsManager", "emojiPanel": "Frame/EmojiGrid", "animPanel": "Frame/AnimGrid",
                             "titleText": "Frame/Title", "panelContentHolder": "Frame",
                             "linkedButtons": ["Game/SocialButtons/EmojiButton", "Game/SocialButtons/AnimButton"]}], [
        g.obj("Frame", [g.at([0, 0], [SOCIAL_ROW[0], PICKER_TOP], [CHAT_WIDTH, PICKER_HEIGHT]),
                        g.image(PICKER_COLOUR)], [
            g.label("Title", g.at([0, 0], [20, 10], [500, 60]), "Emoji", 40, "MiddleLeft", g.GOLD),
            g.button("CloseButton", g.at([1, 0], [-14, 10], [150, 60]), "Close", g.NEUTRAL, size=30),
            grid(g, "EmojiGrid", "EmojiItem", "Emoji", 32, [74, 74], 8),
            grid(g, "AnimGrid", "AnimItem", "AnimIcon", 8, [165, 150], 4),
        ], active=False),
    ])


def hud(g):
    """What the social features add to the heads-up layer."""
    return [chat(g), social_buttons(g), picker(g)]


def extend_main_menu(g, main_menu):
    """The friends list's button heads the start panel's column of side buttons."""
    start = next(c for c in main_menu["children"] if c["name"] == "Main")
    start["children"].append(g.button("FriendsButton", g.at([1, 0.5], [-60, -380], [420, 110]), "Friends",
                                      g.NEUTRAL))


def extend_game_menu(g, game_menu):
    """The location menu's links to the social panels."""
    manager = next(c for c in game_menu["components"] if c["type"] == "GameManager")
    manager.update({"gridPanels": "Game/Picker", "emojiButton": "Game/SocialButtons/EmojiButton",
                    "animButton": "Game/SocialButtons/AnimButton", "playersButton": "Game/SocialButtons/PlayersButton",
                    "friendsButton": "Game/SocialButtons/FriendsButton", "sendMoneyPanel": "SendMoney",
                    "receiveMoneyPanel": "ReceiveMoney"})


def scene_objects():
    """Components of the location's game menu object itself."""
    return [{"type": "BlockController"},
            {"type": "FriendEventsHandler", "gamePlayerPanel": "PlayerCard", "requestPanel": "FriendRequest"},
            {"type": "PlayersListManager", "playersPanel": "PlayersList", "playersCountText": "PlayersList/Count"}]


# --- players, cards, friends and money ---------------------------------------------------------

PLAYER_ROWS = 16


def player_row(g, index):
    """One row of the players list: picture, name, level, a talking mark, the card and block buttons."""
    return g.obj(f"Row {index}", [g.sized([1040, 74]), g.image(g.BAND),
                                  {"type": "PlayersListEntry", "charIcon": "Icon", "playerName": "Name",
                                   "level": "Level", "voiceButton": "VoiceButton", "cardButton": "CardButton",
                                   "blockButton": "BlockButton", "blockCaption": "BlockButton/Caption",
                                   "normalColor": [0.16, 0.21, 0.35, 1], "normalColor2": [0.2, 0.25, 0.4, 1],
                                   "localPlayerColor": [0.15, 0.45, 0.3, 1]}], [
        g.obj("Icon", [g.at([0, 0.5], [10, 0], [64, 64]), g.image(preserveAspect=True)]),
        # name and level end left of the talking mark (at x = 600 of the row's 1040)
        g.obj("Name", [g.at([0, 0.5], [90, 0], [360, 64]), g.text("", 34, "MiddleLeft")]),
        g.obj("LevelIcon", [g.at([0, 0.5], [460, 0], [44, 44]), g.image(sprite="Exp")]),
        g.obj("Level", [g.at([0, 0.5], [510, 0], [80, 64]), g.text("0", 34, "MiddleLeft", g.GOLD)]),
        g.obj("VoiceButton", [g.at([1, 0.5], [-330, 0], [110, 60]), g.image(g.NEUTRAL), {"type": "Button"},
                              {"type": "VoiceChatButton", "normalIcon": "VoiceNormal", "activeIcon": "VoiceActive",
                               "mutedIcon": "VoiceMuted", "buttonIconImage": "Icon"}], [
            g.obj("Icon", [g.inset(6, 6, 6, 6), g.image(sprite="VoiceNormal")]),
        ]),
        g.button("CardButton", g.at([1, 0.5], [-170, 0], [150, 60]), "Card", g.PRIMARY, size=28),
        # captioned by the entry ("Block" or "Unblock"); a fixed caption would be localised over it
        g.button("BlockButton", g.at([1, 0.5], [-10, 0], [150, 60]), "", g.DANGER, size=28),
    ], active=False)


def players_list(g):
    return g.panel("PlayersList", [g.image(g.DIM), {"type": "PlayersListPanel", "rows": "Scroll/Rows",
                                                     "closeButton": "CloseButton"}], [
        g.backdrop("Window", g.centre([0, 0], [1120, 900]), g.CARD),
        g.label("Title", g.centre([-120, -390], [700, 80]), "Players in the room", 48, color=g.GOLD),
        g.label("Count", g.centre([300, -390], [120, 80]), "0", 48, color=g.GOLD),
        g.obj("Scroll", [g.centre([0, 20], [1060, 700]), {"type": "ScrollRect", "horizontal": False,
                                                         "vertical": True, "content": "Rows"}], [
            g.obj("Rows", [g.at([0, 0], [10, 0], [1040, PLAYER_ROWS * 80]),
                           {"type": "VerticalLayoutGroup", "spacing": 6}],
                  [player_row(g, i) for i in range(PLAYER_ROWS)]),
        ]),
        g.button("CloseButton", g.centre([0, 400], [300, 90]), "Close", g.NEUTRAL),
    ])


def player_card(g):
    """Another player's card: who they are, a friend request, money and a block."""
    return g.panel("PlayerCard", [g.image(g.DIM), {"type": "GamePlayerPanel", "nameText": "Name", "icon": "Icon",
                                   "levelText": "Level", "addButton": "AddButton",
                                   "requestedIndicator": "Requested", "friendIndicator": "Friend",
                                   "sendMoneyButton": "SendMoneyButton", "blockButton": "BlockButton",
                                   "blockCaption": "BlockButton/Caption", "closeButton": "CloseButton"}], [
        g.backdrop("Window", g.centre([0, 0], [760, 620]), g.CARD),
        g.obj("Icon", [g.centre([-220, -150], [220, 220]), g.image(preserveAspect=True)]),
        g.obj("Name", [g.centre([140, -200], [440, 80]), g.text("", 44, "MiddleLeft")]),
        g.obj("LevelIcon", [g.centre([-50, -110], [56, 56]), g.image(sprite="Exp")]),
        g.obj("Level", [g.centre([180, -110], [380, 80]), g.text("0", 44, "MiddleLeft", g.GOLD)]),
        g.button("AddButton", g.centre([-180, 60], [320, 100]), "Add friend", g.POSITIVE, active=False),
        g.label("Requested", g.centre([-180, 60], [320, 100]), "Request sent", 38, active=False),
        g.label("Friend", g.centre([-180, 60], [320, 100]), "Friend", 44, color=g.GOLD, active=False),
        g.button("SendMoneyButton", g.centre([180, 60], [320, 100]), "Give money", g.GOLD, caption_color=g.INK),
        g.button("BlockButton", g.centre([-180, 200], [320, 100]), "", g.DANGER),  # captioned by the panel
        g.button("CloseButton", g.centre([180, 200], [320, 100]), "Close", g.NEUTRAL),
    ])


def friend_request(g):
    """An incoming friend request at the top of the view; the game goes on under it."""
    return g.panel("FriendRequest", [{"type": "FriendRequestPanel", "playerIcon": "Icon", "levelText": "Level",
                                      "playerNameText": "Name", "acceptButton": "AcceptButton",
                                      "rejectButton": "RejectButton"}], [
        g.backdrop("Window", g.at([0.5, 0], [0, 150], [900, 250]), g.CARD),
        g.obj("Icon", [g.at([0.5, 0], [-360, 175], [140, 140]), g.image(preserveAspect=True)]),
        g.obj("Name", [g.at([0.5, 0], [40, 165], [620, 64]), g.text("", 40, "MiddleLeft")]),
        g.obj("Level", [g.at([0.5, 0], [-230, 245], [80, 60]), g.text("0", 36, "MiddleLeft", g.GOLD)]),
        g.label("Text", g.at([0.5, 0], [100, 235], [540, 60]), "wants to be your friend", 34),
        g.button("AcceptButton", g.at([0.5, 0], [160, 310], [260, 76]), "Accept", g.POSITIVE, size=34),
        g.button("RejectButton", g.at([0.5, 0], [-140, 310], [260, 76]), "Refuse", g.NEUTRAL, size=34),
    ])


def send_money(g):
    return g.panel("SendMoney", [g.image(g.DIM),
                                 {"type": "SendMoneyPanel", "messageText": "Message", "inputField": "Input",
                                  "sendButton": "SendButton", "closeButton": "CloseButton",
                                  "messageTextLocalizationName": "MoneyTransferQuestion", "minLimit": 100}], [
        g.backdrop("Window", g.centre([0, 0], [900, 560]), g.CARD),
        g.obj("Message", [g.centre([0, -190], [840, 90]), g.text("", 44)]),
        g.obj("Input", [g.centre([0, -60], [440, 100]), g.image(g.WHITE),
                        {"type": "InputField", "characterLimit": 9, "validation": "Integer",
                         "placeholder": "Amount"}]),
        g.label("Hint", g.centre([0, 50], [840, 70]), "At least 100 coins, and no more than you have.", 32),
        g.button("SendButton", g.centre([200, 180], g.BUTTON), "Send", g.POSITIVE),
        g.button("CloseButton", g.centre([-200, 180], g.BUTTON), "Close", g.NEUTRAL),
    ])


def receive_money(g):
    return g.panel("ReceiveMoney", [g.image(g.DIM),
                                    {"type": "ReceiveMoneyPanel", "messageText": "Message", "moneyText": "Amount",
                                     "confirmButton": "ConfirmButton", "messageTextLocalizationName": "MoneyReceived"}], [
        g.backdrop("Window", g.centre([0, 0], [860, 480]), g.CARD),
        g.obj("Message", [g.centre([0, -150], [800, 90]), g.text("", 44)]),
        g.obj("Coin", [g.centre([-110, -20], [80, 80]), g.image(sprite="Coin")]),
        g.obj("Amount", [g.centre([60, -20], [260, 90]), g.text("0", 60, "MiddleLeft", g.GOLD)]),
        g.button("ConfirmButton", g.centre([0, 140], g.BUTTON), "Take", g.POSITIVE),
    ])


REPLACED_NOTICES = {"PlayersList", "PlayerCard"}


def game_menu_panels(g):
    return [players_list(g), player_card(g), friend_request(g), send_money(g), receive_money(g)]


# --- the overlay's friends list -----------------------------------------------------------------

def friend_entry(g):
    """The row template of the friends list."""
    return g.obj("Friend entry", [{"type": "RectTransform", "sizeDelta": [1040, 90]}, g.image(g.BAND),
                                  {"type": "FriendListEntry", "numberText": "Number", "friendIcon": "Icon",
                                   "levelText": "Level", "nameText": "Name", "connectButton": "Connect/Button",
                                   "removeFriendButton": "RemoveButton", "connectBtnObject": "Connect",
                                   "offlineIndicatorObject": "Offline"}], [
        g.obj("Number", [g.at([0, 0.5], [10, 0], [60, 70]), g.text("1", 34)]),
        g.obj("Icon", [g.at([0, 0.5], [80, 0], [76, 76]), g.image(preserveAspect=True)]),
        g.obj("Name", [g.at([0, 0.5], [170, 0], [420, 70]), g.text("", 36, "MiddleLeft")]),
        g.obj("Level", [g.at([0, 0.5], [600, 0], [80, 70]), g.text("0", 36, "MiddleLeft", g.GOLD)]),
        g.obj("Connect", [g.at([1, 0.5], [-190, 0], [170, 70])], [
            g.button("Button", g.stretch(), "Join", g.POSITIVE, size=32),
        ], active=False),
        g.label("Offline", g.at([1, 0.5], [-190, 0], [170, 70]), "Offline", 30, color=[0.75, 0.75, 0.75, 1],
                active=False),
        g.button("RemoveButton", g.at([1, 0.5], [-10, 0], [170, 70]), "Remove", g.DANGER, size=30),
    ])


def friends_panel(g):
    return g.panel("Friends", [g.image(g.DIM),
                               {"type": "MainFriendsPanel", "panelName": "Friends", "rowTemplate": "Friend entry",
                                "friendListContentHolder": "List/Scroll/Rows", "waitingPanel": "Waiting",
                                "listPanel": "List", "removeFriendPanel": "RemoveFriend", "emptyText": "List/Empty",
                                "statusText": "Status", "closeButton": "CloseButton"}], [
        g.backdrop("Window", g.centre([0, 0], [1120, 900]), g.CARD),
        g.label("Title", g.centre([0, -390], [900, 80]), "Friends", 52, color=g.GOLD),
        g.label("Waiting", g.centre([0, 0], [900, 100]), "Looking who is online...", 44, active=False),
        g.obj("List", [g.centre([0, 10], [1080, 700])], [
            g.obj("Scroll", [g.stretch(), {"type": "ScrollRect", "horizontal": False, "vertical": True,
                                           "content": "Rows"}], [
                g.obj("Rows", [g.at([0, 0], [20, 0], [1040, 700]),
                               {"type": "VerticalLayoutGroup", "spacing": 8, "fitHeight": True}], []),
            ]),
            g.label("Empty", g.centre([0, 0], [1000, 200]),
                    "You have no friends yet. Open a player's card in a location and add them.", 40, active=False),
        ]),
        g.label("Status", g.centre([0, 330], [1000, 60]), "", 34, color=g.GOLD),
        g.button("CloseButton", g.centre([0, 400], [300, 90]), "Close", g.NEUTRAL),
        g.obj("RemoveFriend", [g.stretch(), g.image(g.DIM),
                               {"type": "RemoveFriendPanel", "messageText": "Text", "removeButton": "RemoveButton",
                                "cancelButton": "CancelButton"}], [
            g.backdrop("Window", g.centre([0, 0], [860, 420]), g.CARD),
            g.label("Text", g.centre([0, -60], [800, 180]), "", 44),
            g.button("RemoveButton", g.centre([200, 120], g.BUTTON), "Remove", g.DANGER),
            g.button("CancelButton", g.centre([-200, 120], g.BUTTON), "Cancel", g.NEUTRAL),
        ], active=False),
    ])


def global_menu_panels(g):
    return [friends_panel(g)]


def templates(g):
    return [friend_entry(g)]
