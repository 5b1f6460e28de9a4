/*
 * Keeps two depth maps drawn from the light, so that still scenery need not be redrawn every
 * frame. When SceneryIsStale says so, scenery is drawn after BeginScenery; BeginMoving then
 * restores scenery depth in the second map, moving casters are drawn over it, and End returns to
 * the window's framebuffer. _sceneryDraws and _movingDraws tell whether the second map rests on
 * the current scenery.
 */
#include "frontend/ShadowMaps.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "frontend/Gl.h"

namespace frontend {

// Members are initialised in declaration order, so _scenery has to be declared before
// _frameTexture, which reads its texture.
ShadowMaps::ShadowMaps() : _scenery(MakeTarget()), _moving(MakeTarget()), _frameTexture(_scenery.texture) {}

ShadowMaps::~ShadowMaps() {
    for (Target* target : {&_scenery, &_moving}) {
        glDeleteFramebuffers(1, &target->framebuffer);
        glDeleteTextures(1, &target->texture);
    }
}

ShadowMaps::Target ShadowMaps::MakeTarget() {
    Target target;
    glGenTextures(1, &target.texture);
    glBindTexture(GL_TEXTURE_2D, target.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, Size, Size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Beyond the map's edge nothing casts.
    const float farthest[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, farthest);
    // Sampling compares a reference depth with the stored one and passes when it is not farther,
    // so the border's 1.0 reads as lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, target.texture, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    return target;
}

void ShadowMaps::Bind(const Target& target) const {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    // End does not put the old viewport back, so the caller sets its own before drawing the view.
    glViewport(0, 0, Size, Size);
}

ShadowMaps::TexelRect ShadowMaps::Footprint(const glm::mat4& lightViewProjection, const Bounds& box) {
    glm::vec2 low(1e30f), high(-1e30f);
    for (int corner = 0; corner < 8; ++corner) {
        // The bits of corner pick min or max for each axis: 5 is binary 101, giving max x, min y
        // and max z.
        const glm::vec3 point{corner & 1 ? box.max.x : box.min.x, corner & 2 ? box.max.y : box.min.y,
                              corner & 4 ? box.max.z : box.min.z};
        // There is no divide by w, so the matrix must be a parallel projection, where w stays 1.
        // Clip -1 to 1 maps to 0 to Size.
        const glm::vec2 texel = (glm::vec2(lightViewProjection * glm::vec4(point, 1.0f)) * 0.5f + 0.5f) *
                                static_cast<float>(Size);
        low = glm::min(low, texel);
        high = glm::max(high, texel);
    }
    // A box wholly off one side clamps to equal min and max on that axis.
    const glm::ivec2 min = glm::clamp(glm::ivec2(glm::floor(low)) - 1, 0, Size);
    const glm::ivec2 max = glm::clamp(glm::ivec2(glm::ceil(high)) + 1, 0, Size);
    return {min, max};
}

bool ShadowMaps::SceneryIsStale(const glm::mat4& lightViewProjection, std::uint64_t sceneryVersion) const {
    return !_sceneryShown || lightViewProjection != _sceneryBox || sceneryVersion != _sceneryVersion;
}

void ShadowMaps::BeginScenery(const glm::mat4& lightViewProjection, std::uint64_t sceneryVersion) {
    Bind(_scenery);
    glClear(GL_DEPTH_BUFFER_BIT);
    _sceneryShown = true;
    _sceneryBox = lightViewProjection;
    _sceneryVersion = sceneryVersion;
    ++_sceneryDraws;
}

// Same size and format: the copy is a plain copy of the texels, no drawing.
void ShadowMaps::CopyScenery(const TexelRect& rect) const {
    if (rect.IsEmpty()) {
        return;
    }
    glBlitFramebuffer(rect.min.x, rect.min.y, rect.max.x, rect.max.y, rect.min.x, rect.min.y, rect.max.x,
                      rect.max.y, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
}

// A few avatars cover a small share of the map: copying back only where they stood last frame
// costs far less than the whole map.
void ShadowMaps::BeginMoving(const std::vector<TexelRect>& casters) {
    _frameTexture = casters.empty() ? _scenery.texture : _moving.texture;
    // _castersShown is kept here, since the second map still holds those casters; they are wiped
    // when moving casters return.
    if (casters.empty()) {
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _scenery.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _moving.framebuffer);
    if (_movingDraws != _sceneryDraws) {
        CopyScenery({glm::ivec2(0), glm::ivec2(Size)});
        _movingDraws = _sceneryDraws;
    } else {
        for (const TexelRect& rect : _castersShown) {
            CopyScenery(rect);
        }
    }
    // Each rectangle must cover what its caster draws, or old depth stays behind next frame. No
    // clear follows, because the copied scenery has to remain.
    _castersShown = casters;
    Bind(_moving);
}

void ShadowMaps::End() const {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace frontend
