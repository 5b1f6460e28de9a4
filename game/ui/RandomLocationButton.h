#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game {

// The lobby's "random location" button: a quick start to an owned location other than this one,
// locked in a location when there is nowhere else to go.
class RandomLocationButton : public engine::Component {
public:
    // "titleText", "titleBackground", "iconImage" (paths), "icon", "lockedIcon" and the four colours.
    void Configure(const nlohmann::json& properties) override;

    void SetNormal();
    void SetLocked();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    std::string _titleTextPath = "Title";
    std::string _titleBackgroundPath = "TitleBackground";
    std::string _iconImagePath = "Icon";
    engine::Ref<engine::Text> _titleTextField;
    engine::Ref<engine::Image> _titleBackground;
    engine::Ref<engine::Image> _iconImage;
    engine::Ref<engine::Button> _button;
    glm::vec4 _titleNormalColor{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 _titleLockedColor{0.3f, 0.3f, 0.3f, 1.0f};
    glm::vec4 _titleBackNormalColor{1.0f};
    glm::vec4 _titleBackLockedColor{0.5f, 0.5f, 0.5f, 1.0f};
    std::string _icon;
    std::string _lockedIcon;
};

}  // namespace game
