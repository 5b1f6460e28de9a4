#include "frontend/ShadowMaps.h"

#include <initializer_list>

#include "frontend/Gl.h"

namespace frontend {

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
    glViewport(0, 0, Size, Size);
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
}

// Same size and format: the copy is a plain copy of the texels, no drawing.
void ShadowMaps::BeginMoving(bool anyMoving) {
    _frameTexture = anyMoving ? _moving.texture : _scenery.texture;
    if (!anyMoving) {
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _scenery.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _moving.framebuffer);
    glBlitFramebuffer(0, 0, Size, Size, 0, 0, Size, Size, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    Bind(_moving);
}

void ShadowMaps::End() const {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace frontend
