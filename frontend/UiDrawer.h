#pragma once

#include <vector>

#include "frontend/ShaderProgram.h"
#include "frontend/UiBatches.h"

struct ImDrawData;

namespace frontend {

// Draws Dear ImGui's lists into the current framebuffer, plain fills by a program that reads no
// texture (see PlanUiBatches). Leaves blending and the scissor test off. Needs a current GL 3.3
// context for its whole life.
class UiDrawer {
public:
    UiDrawer();
    UiDrawer(const UiDrawer&) = delete;
    UiDrawer& operator=(const UiDrawer&) = delete;
    ~UiDrawer();

    bool IsValid() const { return _fills.IsValid() && _textured.IsValid(); }
    void Draw(const ImDrawData& data);

private:
    void Begin(const ImDrawData& data) const;

    ShaderProgram _fills, _textured;
    int _uFillsProjection, _uTexturedProjection, _uTexture;
    unsigned _vao = 0, _vertexBuffer = 0, _indexBuffer = 0;
    std::vector<ImDrawIdx> _planned;
    std::vector<UiBatch> _batches;
    std::vector<std::size_t> _commandBatches;  // the first batch of each command, and one past the last
};

}  // namespace frontend
