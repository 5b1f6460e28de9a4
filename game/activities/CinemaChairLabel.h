#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/scene/GameObject.h"

namespace engine {
class MeshRenderer;
class Text;
}  // namespace engine

namespace game {

class CinemaChair;

// Shows who sits on a chair: another sitter's nickname over it and the cushion in the taken colour.
// Sits on a text below the chair; looks again only when the chair's occupant changes.
//
// Template properties: "cushion" (path below the chair of its mesh), "takenColor", "freeColor".
class CinemaChairLabel : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

protected:
    void Awake() override;
    void LateUpdate(float dt) override;

private:
    std::string SitterName(int actorNumber);

    std::string _cushionPath = "Cushion";
    glm::vec4 _takenColor{0.55f, 0.55f, 0.6f, 1.0f};
    glm::vec4 _freeColor{0.75f, 0.12f, 0.15f, 1.0f};
    engine::Ref<CinemaChair> _chair;
    engine::Ref<engine::Text> _text;
    engine::Ref<engine::MeshRenderer> _cushion;
    int _shownActor = -2;  // none shown yet
};

}  // namespace game
