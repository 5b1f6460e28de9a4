/*
 * Checks how rich text is split into styled runs, how typed text is escaped so that it cannot
 * style the line around it, and how colours are parsed. SplitMarkup starts from a base style and
 * applies tags to the text they enclose; a tag it cannot use stays visible as text. The Text
 * component builds on this: Runs() gives the styled pieces and PlainText() the same words without
 * tags.
 */
#include "engine/ui/TextMarkup.h"

#include <gtest/gtest.h>

#include "engine/ui/Color.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestApp.h"

namespace engine {
namespace {

const glm::vec4 Base{0.2f, 0.2f, 0.2f, 1.0f};
const glm::vec4 Red{1, 0, 0, 1};
const glm::vec4 Green{0, 1, 0, 1};
const glm::vec4 Blue{0, 0, 1, 1};

// Covers the fields the run comparison below looks at: text, colour and bold.
TextRun MakeRun(std::string text, glm::vec4 color = Base, bool bold = false) {
    return {std::move(text), color, bold, false, 0};
}

TEST(TextMarkup, SplitsColourTagsIntoRuns) {
    struct Case {
        const char* markup;
        std::vector<TextRun> runs;
    };
    // Closing a tag returns to the style outside it, so c is red again after the green b, while a
    // tag left open holds to the end. An unknown colour leaves its closing tag as text too. An
    // empty coloured stretch makes no run, so the space before it and the word after it join into
    // " rest".
    const Case cases[] = {
        {"plain", {MakeRun("plain")}},
        {"", {}},
        {"<color=blue>Bob</color>: hi", {MakeRun("Bob", Blue), MakeRun(": hi")}},
        {"<color=#FF0000>a<color=#00FF00>b</color>c</color>d",
         {MakeRun("a", Red), MakeRun("b", Green), MakeRun("c", Red), MakeRun("d")}},
        {"<color=\"#00FF00\">quoted</color>", {MakeRun("quoted", Green)}},
        {"<color=red>left open", {MakeRun("left open", Red)}},
        {"<color=nope>x</color>", {MakeRun("<color=nope>x</color>")}},
        {"stray</color> and </b>", {MakeRun("stray</color> and </b>")}},
        {"a < b > c", {MakeRun("a < b > c")}},
        {"<b>bold</b> <color=red></color>rest", {MakeRun("bold", Base, true), MakeRun(" rest")}},
        {"<<color=red>x</color>", {MakeRun("<"), MakeRun("x", Red)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        const auto runs = SplitMarkup(c.markup, Base);
        ASSERT_EQ(runs.size(), c.runs.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].text);
            EXPECT_EQ(runs[i].color, c.runs[i].color) << runs[i].text;
            EXPECT_EQ(runs[i].bold, c.runs[i].bold) << runs[i].text;
        }
    }
}

TEST(TextMarkup, EscapedTextShowsAsTypedInTheStyleAroundIt) {
    // Several of these contain the closing tag of noparse, which could end the escape early and
    // let the following red tag take effect.
    const char* typed[] = {
        "<3 you>",
        "<color=red>red</color>",
        "<b>",
        "</noparse><color=red>x",
        "a</noparse>b</noparse>",
        "<noparse>",
        "",
        "plain",
    };
    for (const char* text : typed) {
        SCOPED_TRACE(text);
        // Escaping may split the typed text over several runs, so the pieces are joined again
        // before the comparison.
        const auto runs = SplitMarkup("<color=blue>" + EscapeMarkup(text) + "</color>: hi", Base);
        std::string shown;
        for (const TextRun& run : runs) {
            shown += run.text;
            // This run lies outside the blue tag and has the base colour, so it is left out of the
            // colour check.
            if (run.text != ": hi") {
                EXPECT_EQ(run.color, Blue) << "only our own markup styles the line";
            }
        }
        EXPECT_EQ(shown, std::string(text) + ": hi");
    }
    // A noparse left open holds to the end of the text, so the tag inside it is kept as typed.
    EXPECT_EQ(StripMarkup("<noparse><b>left open"), "<b>left open");
}

TEST(TextMarkup, SizeAndAlphaAreRead) {
    const auto runs = SplitMarkup("<size=30><color=#FF000080>big</color></size>", Base);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_FLOAT_EQ(runs[0].size, 30);
    // The last two of the eight digits are the alpha: hexadecimal 80 is 128 out of 255.
    EXPECT_NEAR(runs[0].color.a, 128.0f / 255.0f, 1e-6);
}

TEST(TextMarkup, HtmlColoursAcceptTheShortFormsAndNames) {
    // Each digit of the short form counts twice, so #F00 equals #FF0000.
    EXPECT_EQ(ParseHtmlColor("#F00"), Red);
    EXPECT_EQ(ParseHtmlColor("RED"), Red);
    EXPECT_EQ(ParseHtmlColor("#0000FFFF"), Blue);
    EXPECT_FALSE(ParseHtmlColor("#12345"));
    EXPECT_FALSE(ParseHtmlColor("#GG0000"));
    // A name has to match in full; starting with a known colour is not enough.
    EXPECT_FALSE(ParseHtmlColor("reddish"));
}

TEST(Text, KeepsMarkupAndReadsAsPlainText) {
    testing::UiTestApp t;
    auto& label = t.App().CreateObject("Line").AddComponent<Text>();
    label.text = "<color=green>System</color>: Ann has connected.";
    EXPECT_EQ(label.PlainText(), "System: Ann has connected.");
    ASSERT_EQ(label.Runs().size(), 2u);
    EXPECT_EQ(label.Runs()[0].color, *ParseHtmlColor("green"));

    // The same text now counts as plain: its tags are shown as they are and it forms a single run.
    // The switch takes effect on the next read, with no further call.
    label.richText = false;
    EXPECT_EQ(label.PlainText(), label.text);
    ASSERT_EQ(label.Runs().size(), 1u);
}

}  // namespace
}  // namespace engine
