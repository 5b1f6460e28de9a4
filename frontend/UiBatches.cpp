/*
 * Reorders a UI's triangles so that plain fills and textured ones draw in few batches while the
 * picture stays the same. A group gathers both kinds and puts out its fills first, then its
 * textured triangles. PlanUiBatches closes the group when a new fill would overlap textured
 * triangles already in it, since the fill would otherwise end up beneath them. Results are
 * appended, so the caller's vectors may already hold earlier plans.
 */
#include "frontend/UiBatches.h"

#include <algorithm>

namespace frontend {

namespace {

struct Box {
    ImVec2 min, max;

    void Add(const Box& other) {
        min = ImVec2(std::min(min.x, other.min.x), std::min(min.y, other.min.y));
        max = ImVec2(std::max(max.x, other.max.x), std::max(max.y, other.max.y));
    }
    // Boxes that only share an edge, such as 0..10 and 10..20, do not overlap, so neighbouring
    // elements do not force a flush.
    bool Overlaps(const Box& other) const {
        return min.x < other.max.x && other.min.x < max.x && min.y < other.max.y && other.min.y < max.y;
    }
};

Box BoxOf(const ImDrawVert& a, const ImDrawVert& b, const ImDrawVert& c) {
    // Starts at a corner of the triangle; a zeroed box would always take in the origin.
    Box box{a.pos, a.pos};
    box.Add({b.pos, b.pos});
    box.Add({c.pos, c.pos});
    return box;
}

// Exact equality is meant. A triangle with all three corners at this point samples one spot of the
// texture, so it can be drawn as a plain colour.
bool IsWhite(const ImDrawVert& v, ImVec2 whiteUv) {
    return v.uv.x == whiteUv.x && v.uv.y == whiteUv.y;
}

// The triangles gathered so far: fills drawn first, then the textured ones, whose runs (a text's
// glyphs follow each other) are kept as boxes for the overlap test.
class Group {
public:
    Group(std::vector<ImDrawIdx>& planned, std::vector<UiBatch>& batches)
        : _planned(planned), _batches(batches) {}

    // A run's box may be larger than its triangles, which can cause a needless flush but never
    // misses an overlap.
    bool CoversTextured(const Box& box) const {
        return (_runOpen && _run.Overlaps(box)) ||
               std::any_of(_runs.begin(), _runs.end(), [&](const Box& run) { return run.Overlaps(box); });
    }
    void AddFill(const ImDrawIdx* triangle) {
        // Ends the run so that texts on both sides of a fill get their own boxes. Labels at x
        // 0..40 and 200..240 in one box would seem to cover a fill at 100.
        CloseRun();
        _fills.insert(_fills.end(), triangle, triangle + 3);
    }
    // Needs no overlap test: textured triangles draw after the group's fills and keep their order
    // among themselves.
    void AddTextured(const ImDrawIdx* triangle, const Box& box) {
        _textured.insert(_textured.end(), triangle, triangle + 3);
        if (_runOpen) {
            _run.Add(box);
        } else {
            _run = box;
            _runOpen = true;
        }
    }
    void Flush() {
        Emit(false, _fills);
        Emit(true, _textured);
        // Later triangles draw after this whole group, so its boxes no longer matter.
        _runs.clear();
        _runOpen = false;
    }

private:
    void CloseRun() {
        if (_runOpen) {
            _runs.push_back(_run);
            _runOpen = false;
        }
    }
    void Emit(bool textured, std::vector<ImDrawIdx>& indices) {
        if (indices.empty()) {
            return;
        }
        // The start must be read before the indices are appended: with 30 already planned and 12
        // to add, the batch starts at 30 and counts 12.
        _batches.push_back({textured, static_cast<std::uint32_t>(_planned.size()),
                            static_cast<std::uint32_t>(indices.size())});
        _planned.insert(_planned.end(), indices.begin(), indices.end());
        indices.clear();
    }

    std::vector<ImDrawIdx>& _planned;
    std::vector<UiBatch>& _batches;
    std::vector<ImDrawIdx> _fills, _textured;
    std::vector<Box> _runs;
    Box _run{};
    bool _runOpen = false;
};

}  // namespace

void PlanUiBatches(const ImDrawVert* vertices, const ImDrawIdx* indices, std::uint32_t indexCount,
                   ImVec2 whiteUv, std::vector<ImDrawIdx>& planned, std::vector<UiBatch>& batches) {
    Group group(planned, batches);
    // One or two indices left over at the end make no triangle and are passed over.
    for (std::uint32_t i = 0; i + 2 < indexCount; i += 3) {
        const ImDrawVert& a = vertices[indices[i]];
        const ImDrawVert& b = vertices[indices[i + 1]];
        const ImDrawVert& c = vertices[indices[i + 2]];
        const Box box = BoxOf(a, b, c);
        if (IsWhite(a, whiteUv) && IsWhite(b, whiteUv) && IsWhite(c, whiteUv)) {
            if (group.CoversTextured(box)) {
                // For a panel, its text and then a popup over the text, this puts out panel and
                // text first, and the popup opens the next group.
                group.Flush();
            }
            group.AddFill(indices + i);
        } else {
            group.AddTextured(indices + i, box);
        }
    }
    // The last group is still waiting here; with no triangles this adds no batch.
    group.Flush();
}

}  // namespace frontend
