/*
 * Plays the avatar's level-up effect and holds the flags of its two extra marks. The event of the
 * PlayerManager on the same object drives LevelUp while this component is enabled; without a
 * PlayerManager only direct calls and the debug key do.
 */
#include "game/effects/PlayerFX.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Property.h"
#include "game/effects/DebugKeys.h"
#include "game/net/PlayerManager.h"
#include "game/services/SoundManager.h"

namespace game {

void PlayerFX::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"levelUpFX", _levelUpFX}});
}

void PlayerFX::OnEnable() {
    if (auto* player = Object().GetComponent<PlayerManager>()) {
        _levelUp = player->LevelUpEvent.Subscribe([this] { LevelUp(); });
    }
}

void PlayerFX::OnDisable() {
    _levelUp.Disconnect();
}

void PlayerFX::LevelUp() {
    if (SoundManager* sounds = SoundManager::Instance(App())) {
        sounds->PlaySound(SoundManager::SoundName::LevelUp);
    }
    // With no template set, the sound is the whole effect, and that is not an error.
    if (_levelUpFX.empty()) {
        return;
    }
    if (!App().Instantiate(_levelUpFX, {}, {}, &GetTransform())) {
        App().GetLog().Error("Level-up effect " + _levelUpFX + " of " + Object().Name() + " cannot be made.");
    }
}

bool PlayerFX::IsLocalAvatar() {
    auto* player = Object().GetComponent<PlayerManager>();
    return player && player->IsMine();
}

void PlayerFX::Update(float) {
    // In release builds the constant settles this at once, before the component lookup in
    // IsLocalAvatar.
    if (!DebugKeysEnabled || !IsLocalAvatar()) {
        return;
    }
    if (DebugKeyDown(App(), 'L')) {
        // Calls the effect directly, without raising LevelUpEvent, so the key changes no level.
        LevelUp();
    }
    if (DebugKeyDown(App(), 'E')) {
        _isExtraExpFXActive = !_isExtraExpFXActive;
    }
    if (DebugKeyDown(App(), 'M')) {
        _isExtraMoneyFXActive = !_isExtraMoneyFXActive;
    }
}

}  // namespace game
