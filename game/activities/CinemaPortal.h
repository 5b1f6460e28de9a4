#pragma once

#include "engine/scene/GameObject.h"
#include "game/activities/PortalBase.h"

namespace engine {
class Animator;
}

namespace game {

// The portal into the cinema: plays the animator clips "Appearance" and "Disappearance", each
// _animTime seconds long. Without an animator it grows and shrinks its object over the same time.
//
// Template property: "animTime" (seconds).
class CinemaPortal : public PortalBase {
public:
    void Configure(const nlohmann::json& properties) override;

    void Open() override;
    void Close() override;

protected:
    void Update(float dt) override;
    float GetStartAnimTime() const override { return _animTime; }

private:
    engine::Animator* Anim();
    void ShowProgress();

    float _animTime = 2.0f;
    engine::Ref<engine::Animator> _anim;
    bool _animLookedUp = false;
    float _timer = 0.0f;  // seconds left of the running clip
};

}  // namespace game
