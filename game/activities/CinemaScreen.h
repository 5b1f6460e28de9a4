#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/time/Routine.h"

namespace engine {
class Image;
}  // namespace engine

namespace game {

// The cinema's screen: it shows one of its pictures, changing to another at random after a random
// while, and every hall light takes a new random colour with each picture. Each client draws its own
// sequence; nothing of it is shared.
//
// Template properties: "screenSprites" (sprite names), "minDelay", "maxDelay" (seconds between
// changes), "lights" (paths of the hall's lamp objects: their mesh, and a Light if they carry one,
// take the colour).
class CinemaScreen : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

    void ChangeScreen();

    std::string ShownSprite() const;
    glm::vec4 RandomColor() const { return randomColor; }

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine ChangeRepeatedly();
    void PaintLight(engine::GameObject& light) const;

    std::vector<std::string> screenSprites;
    float minDelay = 5.0f;  // seconds
    float maxDelay = 10.0f;
    std::vector<std::string> _lightPaths;
    engine::Ref<engine::Image> img;
    glm::vec4 randomColor{1.0f};  // the lights' colour for the current picture
    std::vector<engine::Ref<engine::GameObject>> lights;
};

}  // namespace game
