/*
 * Follows chat lines from the input field through a network event to the full and mini boxes of
 * each client, and compares the exact markup shown. A sent line is not shown locally; it appears
 * when the service hands it back, blue for its sender and red for others, while system lines are
 * green. Other tests cover copied or malformed events, full boxes, the digit filter, the limit on
 * fast sending and refused objects. Lines arrive during steps, so a test must step after sending
 * and before reading.
 */
#include "game/social/Chat.h"

#include <gtest/gtest.h>

#include "engine/input/InputState.h"
#include "engine/ui/InputField.h"
#include "engine/ui/TextMarkup.h"
#include "game/core/PlayerData.h"
#include "game/net/EventCodes.h"
#include "game/net/NetworkManager.h"
#include "game/net/NetworkObjects.h"
#include "game/social/ChatBox.h"
#include "game/social/ChatInputField.h"
#include "harness/GameHarness.h"

namespace game {
namespace {

using testing::GameHarness;
using testing::HarnessClient;

constexpr int Location = 1;

struct ChatRoom {
    GameHarness h;

    HarnessClient& Add(const std::string& name) {
        auto& c = h.AddClient(name);
        PlayerData::Of(c.App()).SetPlayerName(name);
        EXPECT_TRUE(h.ConnectAll());
        EXPECT_TRUE(h.EnterLocation(c, Location));
        EXPECT_TRUE(h.StepUntil([&] { return Chat::Instance(c.App()) != nullptr; }));
        h.Step(10);
        return c;
    }
};

Chat& ChatOf(HarnessClient& c) {
    // Valid only once the client is in a location; Add waits for the instance before it returns.
    return *Chat::Instance(c.App());
}

std::vector<std::string> Full(HarnessClient& c) {
    return ChatOf(c).FullBox()->ShownTexts();
}

std::string Line(const char* color, const std::string& name, const std::string& text) {
    // Builds the expected line: the colour tag surrounds the name alone, and both name and text
    // are escaped, so the tag is the one piece of live markup.
    return "<color=" + std::string(color) + ">" + engine::EscapeMarkup(name) +
           "</color>: " + engine::EscapeMarkup(text);
}

TEST(Chat, OwnLineIsBlueOnlyOnceTheServiceReturnsItAndRedElsewhere) {
    ChatRoom r;
    auto& ann = r.Add("Ann");
    auto& bob = r.Add("Bob");
    // Lets the connection lines arrive before the snapshot; one arriving later would break the
    // comparison that shows nothing was added locally.
    r.h.Step(10);
    const auto annBefore = Full(ann);

    engine::InputField& input = *ChatOf(ann).InputField();
    input.SetText("hi there");
    ChatOf(ann).OnSendClick();
    EXPECT_EQ(input.Text(), "") << "the input is emptied at once";
    EXPECT_EQ(Full(ann), annBefore) << "nothing is shown before the service hands the line back";
    r.h.Step(5);
    EXPECT_EQ(Full(ann).back(), Line("blue", "Ann", "hi there"));
    EXPECT_EQ(Full(bob).back(), Line("red", "Ann", "hi there"));
    EXPECT_EQ(ChatOf(bob).MiniBox()->ShownTexts().back(), Line("red", "Ann", "hi there"));

    input.SetText("");
    ChatOf(ann).OnSendClick();
    input.SetText("   ");
    ChatOf(ann).OnSendClick();
    r.h.Step(5);
    EXPECT_EQ(Full(bob).back(), Line("red", "Ann", "   "))
        << "an empty input sends nothing; spaces are a line";
    // The line before the spaces is still the first message, so the empty input sent between them
    // left no line at all.
    EXPECT_EQ(Full(bob).rbegin()[1], Line("red", "Ann", "hi there"));
}

TEST(Chat, SystemLinesAreGreenEverywhereAndNamesShowAsTyped) {
    ChatRoom r;
    auto& ann = r.Add("Ann");
    // The name contains markup characters, which the system line and the chat line both have to
    // show literally.
    auto& bob = r.Add("<3 you>");
    r.h.Step(10);
    const std::string connected = Line("green", "System", "<3 you> has connected.");
    // The newcomer sees the line about joining too. All lines are searched because its place in
    // the box is not fixed.
    for (HarnessClient* c : {&ann, &bob}) {
        const auto lines = Full(*c);
        EXPECT_NE(std::find(lines.begin(), lines.end(), connected), lines.end()) << c->name;
    }
    ChatOf(bob).SendChatMessage("<color=blue>Ann</color>: fake");
    r.h.Step(5);
    EXPECT_EQ(engine::StripMarkup(Full(ann).back()), "<3 you>: <color=blue>Ann</color>: fake");
    // Two runs are the coloured name and the plain rest. A third would mean that the tag typed by
    // Bob had been taken as markup.
    EXPECT_EQ(engine::SplitMarkup(Full(ann).back(), glm::vec4(1.0f)).size(), 2u)
        << "only our own format colours the line";
}

// Guards against a line that copies our hash from an earlier line to pass as ours.
TEST(Chat, ACopiedHashDoesNotMakeAnotherPlayersLineOurs) {
    ChatRoom r;
    auto& ann = r.Add("Ann");
    auto& bob = r.Add("Bob");
    // Bob raises the event by hand with Ann's name and Ann's hash in the fields name, text and
    // hash. Ann's client must still show it in red, so a matching hash is not enough to make a
    // line its own.
    NetworkManager::Instance(bob.App())->RaiseEvent(
        SEND_CHAT_MESSAGE_CODE, ReceiverGroup::All,
        EventContent(mp::protocol::ValueArray{EventContent("Ann"), EventContent("me"),
                                              EventContent(int32_t{ChatOf(ann).LocalIdHash()})}));
    // One number where three fields are expected: the parser must log an error and add nothing, so
    // the copied line stays the last one.
    NetworkManager::Instance(bob.App())->RaiseEvent(SEND_CHAT_MESSAGE_CODE, ReceiverGroup::All,
                                                    EventContent(mp::protocol::ValueArray{EventContent(1)}));
    r.h.Step(5);
    EXPECT_EQ(Full(ann).back(), Line("red", "Ann", "me"));
    EXPECT_TRUE(ann.App().GetLog().Contains("Can't parse chat message. Error: "));
}

TEST(Chat, AFullBoxDropsItsOldestLinesUntilALineFits) {
    ChatRoom r;
    auto& ann = r.Add("Ann");
    ChatBox& mini = *ChatOf(ann).MiniBox();
    ChatBox& full = *ChatOf(ann).FullBox();
    for (int i = 0; i < 12; ++i) {
        // Added straight to the boxes, so neither the network nor the limit on fast sending, which
        // twelve quick lines would exceed, plays a part.
        ChatOf(ann).AddMessageToChat("Ann", "line " + std::to_string(i), 7, false);
        // Checked after each line and not just at the end: at 44 per line, the shown lines must
        // fit into the box at all times.
        EXPECT_GE(mini.ChatBoxHeight() - mini.CountShownMessages() * 44.0f, 0.0f);
    }
    const auto miniLines = mini.ShownTexts();
    ASSERT_FALSE(miniLines.empty());
    EXPECT_EQ(miniLines.back(), Line("red", "Ann", "line 11")) << "the newest line is at the bottom";
    EXPECT_LT(miniLines.size(), full.ShownTexts().size()) << "each box drops as its own height needs";
    EXPECT_EQ(full.ShownTexts().back(), Line("red", "Ann", "line 11"));
    for (std::size_t i = 1; i < miniLines.size(); ++i) {
        EXPECT_LT(miniLines[i - 1], miniLines[i]) << "oldest first";
    }
}

TEST(Chat, EnterOpensTheInputAndSendsDigitsNeverStay) {
    ChatRoom r;
    auto& ann = r.Add("Ann");
    auto& input = engine::InputState::Of(ann.App());
    engine::InputField& field = *ChatOf(ann).InputField();
    // The button is held over one step so that the step can see it, then released so that the
    // later press counts as a new one.
    input.PressButton(Chat::SubmitButton);
    r.h.Step(1);
    input.ReleaseButton(Chat::SubmitButton);
    EXPECT_TRUE(field.IsFocused()) << "Enter opens the input";
    // The last character is a digit outside ASCII that takes two bytes in UTF-8. The filter has to
    // recognise it and remove it whole, leaving "abc".
    field.Type("a1b2c٣");
    r.h.Step(1);
    EXPECT_EQ(field.Text(), "abc") << "digits of any script are filtered";
    // Editing ends and the button goes down before the same step, as when Enter is pressed inside
    // the field. The chat must then send the text instead of opening the input again.
    field.EndEdit();
    input.PressButton(Chat::SubmitButton);
    r.h.Step(1);
    input.ReleaseButton(Chat::SubmitButton);
    r.h.Step(5);
    EXPECT_EQ(Full(ann).back(), Line("blue", "Ann", "abc")) << "Enter that leaves the input sends";
    EXPECT_EQ(ChatInputField::WithoutDigits("123"), "");
}

TEST(Chat, TheSixthLineInThreeSecondsIsRefusedAndOnlyTheSenderIsTold) {
    ChatRoom r;
    auto& ann = r.Add("Ann");
    auto& bob = r.Add("Bob");
    r.h.Step(200);  // the connection lines count too: let their 3 s pass
    const std::size_t before = Full(bob).size();
    // Six lines with 3 steps between them take 18 steps, about 0.3 s at 60 steps a second, so they
    // all fall within the 3 s. Counting starts at 0, so the fifth and last accepted line is "spam
    // 4".
    for (int i = 0; i < 6; ++i) {
        ChatOf(ann).SendChatMessage("spam " + std::to_string(i));
        r.h.Step(3);
    }
    r.h.Step(5);
    const auto bobLines = Full(bob);
    EXPECT_EQ(bobLines.back(), Line("red", "Ann", "spam 4"));
    // The same as size <= before + 5. It is an upper bound and not an equality because a full box
    // drops old lines as new ones come in.
    EXPECT_EQ(std::min(bobLines.size(), before + 5), bobLines.size()) << "the sixth line reaches nobody";
    EXPECT_EQ(Full(ann).back(),
              Line("green", "System", "You are sending messages too fast. You can chat again in 30 s."));
}

// A player who fills their share of the room's objects is told so; the room's other players are not.
TEST(Chat, AnAvatarTheRoomRefusesIsToldToItsPlayerAlone) {
    ChatRoom r;
    auto& ann = r.Add("Ann");
    auto& bob = r.Add("Bob");
    const std::string told =
        "The room holds too many of your objects: others may not see your avatar. Leave the location and "
        "enter "
        "it again.";
    // Ann alone creates these objects, so the limit reached is her own share and the refusal
    // concerns her client.
    for (int i = 0; i < 70; ++i) {
        NetworkObjects::Of(ann.App())->Instantiate("Score item", {1000.0f, 0.0f, 1000.0f},
                                                   glm::quat(1, 0, 0, 0));
    }
    r.h.Step(10);
    EXPECT_EQ(Full(ann).back(), Line("green", "System", told));
    EXPECT_NE(Full(bob).back(), Line("green", "System", told));
    // A second limit, kept by the receiving client: Bob's views stay within the default maximum,
    // and the refused count above zero shows that the limit was really reached.
    EXPECT_LE(NetworkObjects::Of(bob.App())->ViewCount(), NetworkBuildLimits{}.maxRemoteViews);
    EXPECT_GT(NetworkObjects::Of(bob.App())->RefusedCount(), 0u) << "Bob builds no more than his limits";
}

}  // namespace
}  // namespace game
