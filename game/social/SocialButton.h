#pragma once

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"

namespace engine {
class Image;
}

namespace game {

// One button of a group that opens the picker's grids: the pressed one shows its active sprite and
// the others of the group a lock overlay, until the picker closes and sets all back to normal.
//
// Template properties: "iconImage", "lockObject" (paths below the button), "normalSprite",
// "activeSprite", "linkedButtons" (paths of the group's other buttons).
class SocialButton : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

    void OnClick();
    void SetActive();
    void SetNormal();
    void SetInactive();
    bool IsActive() const { return _isActive; }
    bool IsLocked() const;

protected:
    void Awake() override;
    void Start() override;

private:
    void SetLook(bool active, bool locked);

    std::string _iconPath, _lockPath, _normalSprite, _activeSprite;
    std::vector<std::string> _linkedButtonPaths;
    engine::Image* _iconImage = nullptr;
    engine::Ref<engine::GameObject> _lockObject;
    std::vector<SocialButton*> _linkedButtons;
    bool _isActive = false;
};

}  // namespace game
