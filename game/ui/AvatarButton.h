#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Image;
}

namespace game {

class CharacterPanel;

// One owned character in the character choice; a click selects it, and the width its fixed-aspect
// layout element reports tells the host panel where to scroll.
class AvatarButton : public engine::Component {
public:
    // "charImage", "backgroundImage" (paths below the button), "selectColor", "normalColor".
    void Configure(const nlohmann::json& properties) override;

    void Init(int charIndex, CharacterPanel& hostPanel);
    void Select();
    void Deselect();

    bool IsSelect = false;
    int CharIndex() const { return _charIndex; }

protected:
    void Awake() override;

private:
    std::string _charImagePath = "Portrait";
    std::string _backgroundImagePath;
    engine::Ref<engine::Image> _charImage;
    engine::Ref<engine::Image> _backgroundImage;
    glm::vec4 _selectColor{1.0f, 0.85f, 0.3f, 1.0f};
    glm::vec4 _normalColor{1.0f};
    int _charIndex = 0;
    engine::Ref<CharacterPanel> _hostPanel;
    engine::Connection _widthChanged;
};

}  // namespace game
