/*
 * Turns ImGui's draw lists into GL calls in two passes over each list. The first has PlanUiBatches
 * reorder each command's triangles into one shared index array and notes which batches belong to
 * which command. After the vertices and that array are uploaded, the second pass sets scissor and
 * texture per command and draws its batches, switching program only when the kind of batch
 * changes. Begin sets up the GL state both passes rely on and runs again after every callback.
 */
#include "frontend/UiDrawer.h"

#include <imgui.h>
#include <cstdint>
#include <glm/glm.hpp>
#include <string>

#include "frontend/Gl.h"

namespace frontend {

namespace {

const char* const VertexShader = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec4 vColor;
#ifdef TEXTURED
out vec2 vUv;
#endif
void main() {
    vColor = aColor;
#ifdef TEXTURED
    vUv = aUv;
#endif
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// A fill samples the atlas's white texel, so the texture factor would be one and the variant
// without TEXTURED gives the same colour.
const char* const FragmentShader = R"(
in vec4 vColor;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
out vec4 fragColor;
void main() {
#ifdef TEXTURED
    fragColor = vColor * texture(uTexture, vUv);
#else
    fragColor = vColor;
#endif
}
)";

// GLSL wants #version ahead of everything else, so it is put in front here and the shader bodies
// must not carry their own. The define has to follow it and come before the body that tests it.
std::string Source(const char* body, bool textured) {
    return std::string("#version 330 core\n") + (textured ? "#define TEXTURED\n" : "") + body;
}

// Screen points (y down) to clip space.
glm::mat4 Projection(const ImDrawData& data) {
    const float left = data.DisplayPos.x;
    const float right = left + data.DisplaySize.x;
    const float top = data.DisplayPos.y;
    const float bottom = top + data.DisplaySize.y;
    glm::mat4 m(0.0f);
    // On a 1280 by 720 display at the origin, x runs from 0 to 1280 onto -1 to 1, and y from 0 to
    // 720 onto 1 to -1, which is the flip. A zero width or height would divide by zero; Draw
    // returns before that can happen.
    m[0][0] = 2.0f / (right - left);
    m[1][1] = 2.0f / (top - bottom);
    m[2][2] = -1.0f;
    m[3] = glm::vec4((right + left) / (left - right), (top + bottom) / (bottom - top), 0.0f, 1.0f);
    return m;
}

// Must agree with the index size ImGui was built with, since Draw also computes byte offsets from
// sizeof(ImDrawIdx).
constexpr GLenum IndexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;

}  // namespace

UiDrawer::UiDrawer()
    : _fills(Source(VertexShader, false).c_str(), Source(FragmentShader, false).c_str()),
      _textured(Source(VertexShader, true).c_str(), Source(FragmentShader, true).c_str()) {
    _uFillsProjection = _fills.Location("uProjection");
    _uTexturedProjection = _textured.Location("uProjection");
    _uTexture = _textured.Location("uTexture");
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vertexBuffer);
    glGenBuffers(1, &_indexBuffer);
    // The vertex array records the attribute layout and the index buffer binding, so it is bound
    // before either is set up. The attribute numbers match the layout locations in VertexShader.
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // Colours are four packed bytes; GL_TRUE scales them from 0..255 to 0..1 for the shader.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, col)));
    // Unbound first: the index buffer binding belongs to the vertex array and stays recorded in
    // it.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

UiDrawer::~UiDrawer() {
    glDeleteBuffers(1, &_indexBuffer);
    glDeleteBuffers(1, &_vertexBuffer);
    glDeleteVertexArrays(1, &_vao);
}

// Leaves _fills as the program in use, and Draw's current has to be reset to match after each
// call.
void UiDrawer::Begin(const ImDrawData& data) const {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors so that the framebuffer's alpha builds up as coverage: 0.5 over
    // 0.5 gives 0.75, where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, static_cast<GLsizei>(data.DisplaySize.x * data.FramebufferScale.x),
               static_cast<GLsizei>(data.DisplaySize.y * data.FramebufferScale.y));
    const glm::mat4 projection = Projection(data);
    // Uniforms go to the program in use, so each program is made current before its own are set.
    _textured.Use();
    _textured.Set(_uTexturedProjection, projection);
    glUniform1i(_uTexture, 0);
    _fills.Use();
    _fills.Set(_uFillsProjection, projection);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
}

void UiDrawer::Draw(const ImDrawData& data) {
    const float framebufferHeight = data.DisplaySize.y * data.FramebufferScale.y;
    if (!IsValid() || data.DisplaySize.x <= 0 || framebufferHeight <= 0) {
        return;
    }
    Begin(data);
    const ImVec2 whiteUv = ImGui::GetIO().Fonts->TexUvWhitePixel;
    const ShaderProgram* current = &_fills;
    for (int l = 0; l < data.CmdListsCount; ++l) {
        const ImDrawList& list = *data.CmdLists[l];
        _planned.clear();
        _batches.clear();
        // Holds one entry more than there are commands. Commands planning 2 batches, none (a
        // callback) and 1 give 0, 2, 2, 3, so command c owns the batches from entry c up to entry
        // c + 1. Callbacks push an entry too, or later commands would read the wrong range.
        _commandBatches.assign(1, 0);
        for (const ImDrawCmd& command : list.CmdBuffer) {
            if (command.UserCallback == nullptr) {
                PlanUiBatches(list.VtxBuffer.Data + command.VtxOffset,
                              list.IdxBuffer.Data + command.IdxOffset, command.ElemCount, whiteUv, _planned,
                              _batches);
            }
            _commandBatches.push_back(_batches.size());
        }
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.VtxBuffer.Size * sizeof(ImDrawVert)),
                     list.VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_planned.size() * sizeof(ImDrawIdx)),
                     _planned.data(), GL_STREAM_DRAW);
        for (int c = 0; c < list.CmdBuffer.Size; ++c) {
            const ImDrawCmd& command = list.CmdBuffer[c];
            if (command.UserCallback != nullptr) {
                // ImDrawCallback_ResetRenderState is a marker value and not a function, so it must
                // not be called. A real callback may change any GL state, hence Begin after both.
                if (command.UserCallback != ImDrawCallback_ResetRenderState) {
                    command.UserCallback(&list, &command);
                }
                Begin(data);
                current = &_fills;
                continue;
            }
            const ImVec2 scale = data.FramebufferScale;
            const ImVec2 low((command.ClipRect.x - data.DisplayPos.x) * scale.x,
                             (command.ClipRect.y - data.DisplayPos.y) * scale.y);
            const ImVec2 high((command.ClipRect.z - data.DisplayPos.x) * scale.x,
                              (command.ClipRect.w - data.DisplayPos.y) * scale.y);
            if (high.x <= low.x || high.y <= low.y) {
                continue;
            }
            // GL counts scissor rows from the bottom. With a framebuffer 720 high, a clip from y
            // 100 to 300 starts at 720 - 300 = 420 and is 200 high.
            glScissor(static_cast<GLint>(low.x), static_cast<GLint>(framebufferHeight - high.y),
                      static_cast<GLsizei>(high.x - low.x), static_cast<GLsizei>(high.y - low.y));
            glBindTexture(GL_TEXTURE_2D,
                          static_cast<GLuint>(reinterpret_cast<std::intptr_t>(command.TextureId)));
            for (std::size_t b = _commandBatches[c]; b < _commandBatches[c + 1]; ++b) {
                const UiBatch& batch = _batches[b];
                const ShaderProgram* program = batch.textured ? &_textured : &_fills;
                if (program != current) {
                    program->Use();
                    current = program;
                }
                // The indices were planned against the command's own vertices, so VtxOffset is
                // added back here as the base vertex.
                glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(batch.count), IndexType,
                                         reinterpret_cast<const void*>(batch.first * sizeof(ImDrawIdx)),
                                         static_cast<GLint>(command.VtxOffset));
            }
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace frontend
