/*
 * Recolours the mesh renderers found at the moment of the call; the alpha of the given colour is
 * ignored.
 */
#include "game/effects/PaintParticleSystem.h"

#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

namespace game {

void PaintParticleSystem::Paint(const glm::vec4& color) {
    std::vector<engine::MeshRenderer*> pieces;
    Object().GetComponentsInChildren<engine::MeshRenderer>(pieces, true);
    for (engine::MeshRenderer* piece : pieces) {
        piece->color = {color.r, color.g, color.b, piece->color.a};
    }
}

}  // namespace game
