#pragma once

#include <imgui.h>
#include <cstdint>
#include <vector>

namespace frontend {

// A run of planned triangles drawn by one program.
struct UiBatch {
    bool textured;
    std::uint32_t first;  // into the planned indices
    std::uint32_t count;
};

// Regroups the triangles of one draw command so plain fills (all three corners on the atlas's white
// texel) are drawn by a program that reads no texture, which costs a software renderer about half as
// much a pixel. A fill moves ahead of the textured triangles before it only where it covers none of
// them, so the picture is the one drawn in order. Appends to planned and batches.
void PlanUiBatches(const ImDrawVert* vertices, const ImDrawIdx* indices, std::uint32_t indexCount,
                   ImVec2 whiteUv, std::vector<ImDrawIdx>& planned, std::vector<UiBatch>& batches);

}  // namespace frontend
