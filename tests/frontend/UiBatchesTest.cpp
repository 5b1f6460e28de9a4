#include <gtest/gtest.h>

#include <vector>

#include "frontend/UiBatches.h"

namespace frontend {
namespace {

const ImVec2 White{0.5f, 0.5f};

// Quads of a draw list, each two triangles: a fill on the white texel or a glyph with its own corner.
class Quads {
public:
    void Fill(float x, float y, float w, float h) { Add(x, y, w, h, White); }
    void Glyph(float x, float y, float w, float h) { Add(x, y, w, h, ImVec2(0.1f, 0.2f)); }

    std::vector<UiBatch> Plan(std::vector<ImDrawIdx>& planned) const {
        std::vector<UiBatch> batches;
        PlanUiBatches(_vertices.data(), _indices.data(), static_cast<std::uint32_t>(_indices.size()), White,
                      planned, batches);
        return batches;
    }

private:
    void Add(float x, float y, float w, float h, ImVec2 uv) {
        const auto base = static_cast<ImDrawIdx>(_vertices.size());
        for (const ImVec2 corner : {ImVec2(x, y), ImVec2(x + w, y), ImVec2(x + w, y + h), ImVec2(x, y + h)}) {
            _vertices.push_back({corner, uv, 0xffffffff});
        }
        for (const int i : {0, 1, 2, 0, 2, 3}) {
            _indices.push_back(static_cast<ImDrawIdx>(base + i));
        }
    }

    std::vector<ImDrawVert> _vertices;
    std::vector<ImDrawIdx> _indices;
};

struct Expected {
    bool textured;
    std::uint32_t triangles;
};

void ExpectBatches(const std::vector<UiBatch>& batches, const std::vector<Expected>& expected) {
    ASSERT_EQ(batches.size(), expected.size());
    std::uint32_t first = 0;
    for (std::size_t i = 0; i < batches.size(); ++i) {
        EXPECT_EQ(batches[i].textured, expected[i].textured) << "batch " << i;
        EXPECT_EQ(batches[i].count, expected[i].triangles * 3) << "batch " << i;
        EXPECT_EQ(batches[i].first, first) << "batch " << i;
        first += batches[i].count;
    }
}

// Buttons side by side: each background and label; the backgrounds cover no earlier label, so all
// fills go first in one batch and all labels after them in another.
TEST(UiBatches, FillsBesideEarlierTextsMoveAheadOfThem) {
    Quads quads;
    quads.Fill(0, 0, 100, 40);
    quads.Glyph(10, 10, 8, 20);
    quads.Glyph(20, 10, 8, 20);
    quads.Fill(120, 0, 100, 40);
    quads.Glyph(130, 10, 8, 20);
    std::vector<ImDrawIdx> planned;
    ExpectBatches(quads.Plan(planned), {{false, 4}, {true, 6}});
    const std::vector<ImDrawIdx> expected{0, 1, 2, 0, 2, 3,  12, 13, 14, 12, 14, 15, 4,  5,  6,
                                          4, 6, 7, 8, 9, 10, 8,  10, 11, 16, 17, 18, 16, 18, 19};
    EXPECT_EQ(planned, expected) << "each kind keeps its own order";
}

// Overlapping titles: the second title's band covers the first one's text, so it must be drawn after
// it; a fill covering nothing textured never splits.
TEST(UiBatches, AFillOverAnEarlierTextIsDrawnAfterIt) {
    Quads quads;
    quads.Fill(0, 0, 100, 30);
    quads.Glyph(10, 5, 8, 20);
    quads.Fill(50, 10, 100, 30);  // covers nothing textured
    quads.Fill(5, 10, 100, 30);   // covers the glyph
    quads.Glyph(60, 15, 8, 20);
    std::vector<ImDrawIdx> planned;
    ExpectBatches(quads.Plan(planned), {{false, 4}, {true, 2}, {false, 2}, {true, 2}});
}

TEST(UiBatches, FillsTouchingATextsEdgeOnlyStayAhead) {
    Quads quads;
    quads.Glyph(0, 0, 10, 10);
    quads.Fill(10, 0, 10, 10);
    std::vector<ImDrawIdx> planned;
    ExpectBatches(quads.Plan(planned), {{false, 2}, {true, 2}});
}

}  // namespace
}  // namespace frontend
