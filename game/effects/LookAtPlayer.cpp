#include "game/effects/LookAtPlayer.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/app/Application.h"
#include "engine/core/ServiceRegistry.h"
#include "game/core/Linker.h"

namespace game {

void LookAtPlayer::Update(float) {
    const Linker* linker = App().Services().Get<Linker>();
    const engine::Transform* camera = linker ? linker->CameraTransform() : nullptr;
    if (!camera) {
        return;
    }
    engine::Transform& own = GetTransform();
    const glm::vec3 toCamera = camera->Position() - own.Position();
    if (toCamera.x == 0 && toCamera.z == 0) {
        return;  // straight above or below: any turn would do, keep the one it has
    }
    own.SetRotation(glm::angleAxis(std::atan2(toCamera.x, toCamera.z), glm::vec3(0, 1, 0)));
}

}  // namespace game
