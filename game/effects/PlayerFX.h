#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace game {

// The avatar's own effects: the burst and the LevelUp sound every client plays when the avatar's
// owner levels up, and the extra-money and extra-experience marks. In debug builds the local avatar
// answers the keys L (level up), E and M (toggle the two marks).
// Template property: "levelUpFX" (the burst's template, placed at the avatar and moving with it).
class PlayerFX : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

    void LevelUp();
    void ShowExtraMoneyFX() { _isExtraMoneyFXActive = true; }
    void HideExtraMoneyFX() { _isExtraMoneyFXActive = false; }
    void ShowExtraExpFX() { _isExtraExpFXActive = true; }
    void HideExtraExpFX() { _isExtraExpFXActive = false; }
    bool IsExtraMoneyFXActive() const { return _isExtraMoneyFXActive; }
    bool IsExtraExpFXActive() const { return _isExtraExpFXActive; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update(float dt) override;

private:
    bool IsLocalAvatar();

    std::string _levelUpFX;
    bool _isExtraMoneyFXActive = false;
    bool _isExtraExpFXActive = false;
    engine::Connection _levelUp;
};

}  // namespace game
