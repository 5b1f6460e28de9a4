#pragma once

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace game {

class NetworkView;

// Hides another player's overhead canvas (title, emoji, icons) while scenery stands between the
// camera and it, so a title never shows through a wall, and while it is nearer the camera than
// NearestShown, where a player passing by the camera would have a title covering the view. Players and
// other moving bodies in the way do not hide it. Each avatar looks on one frame in CheckEveryFrames, its turn
// set by its owner's actor number, so a full room of 16 casts about four rays a frame. The local player's own
// canvas is never hidden.
//
// Template properties: "canvas" (path below the avatar to the object with the world-space Canvas).
class OverheadOcclusion : public engine::Component {
public:
    static constexpr int CheckEveryFrames = 4;
    static constexpr float NearestShown = 3.0f;  // metres from the camera

    void Configure(const nlohmann::json& properties) override;

    // Looks now, whatever the turn; true when the canvas is shown.
    bool Check();

protected:
    void Awake() override;
    void LateUpdate(float dt) override;

private:
    bool SceneryHides(const glm::vec3& from, const glm::vec3& to);

    std::string _canvasPath;
    engine::Ref<engine::Canvas> _canvas;
    NetworkView* _view = nullptr;
};

}  // namespace game
