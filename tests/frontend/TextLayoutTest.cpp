/*
 * Checks how coloured text runs become wrapped lines and pieces, using a made-up width rule
 * instead of a real font so that each expected number can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "frontend/TextLayout.h"

namespace frontend {
namespace {

// Every character is half the size wide: "abcd" at size 10 is 20 wide.
float FixedWidth(std::string_view text, bool, bool, float size) {
    return static_cast<float>(text.size()) * size * 0.5f;
}

std::string LineText(const TextLine& line) {
    std::string text;
    for (const TextPiece& piece : line.pieces) {
        text += piece.text;
    }
    return text;
}

TEST(TextLayout, WrapsAtSpacesKeepsGluedWordsTogetherAndBreaksAtNewlines) {
    const glm::vec4 gold{1, 0.8f, 0, 1};
    const std::vector<engine::TextRun> runs{
        {"aaaa bbbb ", glm::vec4(1)}, {"Bob", gold}, {": cc\ndd", glm::vec4(1)}};
    const auto lines = LayOutText(runs, 10, 1, 50, FixedWidth);  // ten characters a line
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(LineText(lines[0]), "aaaa bbbb ");
    EXPECT_FLOAT_EQ(lines[0].width, 45) << "the hanging space does not count";
    EXPECT_EQ(LineText(lines[1]), "Bob: cc") << "no break between the name and its colon";
    ASSERT_EQ(lines[1].pieces.size(), 2u);
    EXPECT_EQ(lines[1].pieces[0].color, gold);
    // The three characters of "Bob" at 5 each put the second piece at 15.
    EXPECT_FLOAT_EQ(lines[1].pieces[1].x, 15);
    EXPECT_EQ(LineText(lines[2]), "dd");
}

TEST(TextLayout, SizesTagsAndTheCanvasScaleSetPieceSizesAndLineHeights) {
    engine::TextRun big{"big", glm::vec4(1)};
    big.size = 30;
    const auto lines = LayOutText({{"small ", glm::vec4(1)}, big}, 10, 2, 1000, FixedWidth);
    ASSERT_EQ(lines.size(), 1u);
    // Sizes are multiplied by the canvas scale 2: the default 10 gives 20 and the run's own 30
    // gives 60, and the tallest piece sets the line height.
    EXPECT_FLOAT_EQ(lines[0].pieces[0].size, 20);
    EXPECT_FLOAT_EQ(lines[0].pieces[1].size, 60);
    EXPECT_FLOAT_EQ(lines[0].height, 60 * LineSpacing);
    EXPECT_TRUE(LayOutText({}, 10, 1, 100, FixedWidth).empty());
    // Each newline ends one line and none is opened after the last, so two newlines give two.
    EXPECT_EQ(LayOutText({{"\n\n", glm::vec4(1)}}, 10, 1, 100, FixedWidth).size(), 2u)
        << "empty lines keep their place";
}

}  // namespace
}  // namespace frontend
