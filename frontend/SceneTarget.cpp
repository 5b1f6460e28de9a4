/*
 * Draws the scene through an offscreen framebuffer and brings the picture to the window with its
 * edges smoothed. Begin rebuilds that framebuffer when the mode or size asked for changes, and
 * binds it; once the scene is drawn, Finish either resolves the samples with a blit or runs the
 * edge shader over the colour texture. With smoothing off or after a failed build the framebuffer
 * name is 0, which is the window itself, so the same calls work with nothing to copy.
 */
#include "frontend/SceneTarget.h"

#include <cstring>
#include <initializer_list>

#include "engine/app/Application.h"
#include "frontend/Gl.h"

namespace frontend {

namespace {

// One triangle over the whole window.
const char* const EdgesVertexShader = R"(#version 330 core
void main() {
    vec2 corner = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Edge smoothing from five unfiltered reads (a software renderer pays for each filtered one as for
// four): where the luma jumps across the pixel, the pixel is blended with its two neighbours across
// the edge, as far as the jump is steep, which softens the stair steps of an edge.
const char* const EdgesFragmentShader = R"(#version 330 core
uniform sampler2D uPicture;
out vec4 fragColor;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(uPicture, 0) - 1;
    vec3 c = texelFetch(uPicture, p, 0).rgb;
    vec3 w = texelFetch(uPicture, ivec2(max(p.x - 1, 0), p.y), 0).rgb;
    vec3 e = texelFetch(uPicture, ivec2(min(p.x + 1, last.x), p.y), 0).rgb;
    vec3 s = texelFetch(uPicture, ivec2(p.x, max(p.y - 1, 0)), 0).rgb;
    vec3 n = texelFetch(uPicture, ivec2(p.x, min(p.y + 1, last.y)), 0).rgb;
    float m = Luma(c);
    float across = abs(Luma(w) + Luma(e) - 2.0 * m);
    float along = abs(Luma(s) + Luma(n) - 2.0 * m);
    vec3 neighbours = across > along ? w + e : s + n;
    float weight = clamp(max(across, along) * 2.0 - 0.1, 0.0, 0.5);
    fragColor = vec4(mix(c, neighbours * 0.5, weight), 1.0);
}
)";

bool UsesSamples(AntiAliasing mode) {
    return mode == AntiAliasing::Samples2 || mode == AntiAliasing::Samples4;
}

}  // namespace

bool DrawsOnTheProcessor() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (renderer == nullptr) {
        return false;
    }
    for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
        if (std::strstr(renderer, name) != nullptr) {
            return true;
        }
    }
    return false;
}

AntiAliasing DefaultAntiAliasing() {
    return DrawsOnTheProcessor() ? AntiAliasing::Off : AntiAliasing::Samples4;
}

AntiAliasing ChosenAntiAliasing(engine::Application& app) {
    // -1 stands for no stored choice and equals no mode. An unlisted number such as 3 also falls
    // through the loop to the default, so a stray preference is not cast to a mode.
    const int stored = app.Prefs().GetInt(AntiAliasingKey, -1);
    for (AntiAliasing mode :
         {AntiAliasing::Off, AntiAliasing::Edges, AntiAliasing::Samples2, AntiAliasing::Samples4}) {
        if (stored == static_cast<int>(mode)) {
            return mode;
        }
    }
    return DefaultAntiAliasing();
}

SceneTarget::SceneTarget() : _edges(EdgesVertexShader, EdgesFragmentShader) {
    _uPicture = _edges.Location("uPicture");
    glGenVertexArrays(1, &_triangle);
}

SceneTarget::~SceneTarget() {
    Release();
    glDeleteVertexArrays(1, &_triangle);
}

// Frees what Make built and goes back to drawing into the window. _mode tells whether _colour
// names a renderbuffer or a texture, so it is reset last. GL ignores the name 0 in deletes, so
// this may run with nothing built.
void SceneTarget::Release() {
    glDeleteFramebuffers(1, &_framebuffer);
    glDeleteRenderbuffers(1, &_depth);
    if (UsesSamples(_mode)) {
        glDeleteRenderbuffers(1, &_colour);
    } else {
        glDeleteTextures(1, &_colour);
    }
    _framebuffer = _colour = _depth = 0;
    _mode = AntiAliasing::Off;
}

void SceneTarget::Make(AntiAliasing mode, glm::ivec2 size) {
    Release();
    // Recorded before the early return and kept on failure, so Begin does not try the same build
    // again next frame.
    _size = size;
    if (mode == AntiAliasing::Off || size.x <= 0 || size.y <= 0 ||
        (mode == AntiAliasing::Edges && !IsValid())) {
        return;
    }
    // The enum's value is the sample count: Samples4 gives 4. Edges gives 0, and depth storage
    // with 0 samples is single-sampled, matching the colour texture.
    const int samples = UsesSamples(mode) ? static_cast<int>(mode) : 0;
    // Set before any object is made, so that Release after a failed check deletes _colour as the
    // right kind.
    _mode = mode;
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    if (samples > 0) {
        glGenRenderbuffers(1, &_colour);
        glBindRenderbuffer(GL_RENDERBUFFER, _colour);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colour);
    } else {
        glGenTextures(1, &_colour);
        glBindTexture(GL_TEXTURE_2D, _colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _colour, 0);
    }
    glGenRenderbuffers(1, &_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, _depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depth);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Release();  // a driver without this form draws the scene straight into the window
    }
}

void SceneTarget::Begin(AntiAliasing mode, glm::ivec2 size) {
    // Compares with _wanted, not _mode: a failed build leaves _mode at Off, and comparing with
    // that would rebuild every frame.
    if (mode != _wanted || size != _size) {
        _wanted = mode;
        Make(mode, size);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
}

void SceneTarget::Finish() {
    if (_framebuffer == 0) {
        return;
    }
    if (UsesSamples(_mode)) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // A blit out of a multisampled framebuffer resolves the samples; GL requires both
        // rectangles to have the same size for it.
        glBlitFramebuffer(0, 0, _size.x, _size.y, 0, 0, _size.x, _size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    // The pass samples _colour, so the framebuffer it is attached to must not be the draw target.
    // The viewport stays as the scene left it, and the states disabled below stay off for whatever
    // draws next.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    _edges.Use();
    glUniform1i(_uPicture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _colour);
    // A core profile needs a vertex array bound to draw, even though this shader takes no
    // attributes.
    glBindVertexArray(_triangle);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace frontend
