/*
 * Runs the portal's opening and closing on a countdown. Open and Close start the base class's
 * phase, fire the animator trigger if there is one and set the timer; Update counts it down and
 * reports the end of the phase to the base class.
 */
#include "game/activities/CinemaPortal.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/scene/Property.h"
#include "engine/scene/Transform.h"

namespace game {

void CinemaPortal::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"animTime", _animTime, engine::NonNegative}});
}

engine::Animator* CinemaPortal::Anim() {
    // The flag, not the pointer, marks the search as done, so an object without an animator is
    // searched only once.
    if (!_animLookedUp) {
        _anim = Object().GetComponent<engine::Animator>();
        _animLookedUp = true;
    }
    return _anim.Get();
}

void CinemaPortal::Open() {
    PortalBase::Open();
    if (engine::Animator* anim = Anim()) {
        anim->SetTrigger("Appearance");
    }
    _timer = _animTime;
    ShowProgress();
}

void CinemaPortal::Close() {
    PortalBase::Close();
    if (engine::Animator* anim = Anim()) {
        anim->SetTrigger("Disappearance");
    }
    _timer = _animTime;
}

void CinemaPortal::ShowProgress() {
    if (Anim()) {
        return;
    }
    // With 2 seconds in all and 0.5 left, done is 0.75: an opening portal has size 0.75, a closing
    // one 0.25. A zero time counts as finished and avoids the division.
    const float done = _animTime > 0.0f ? 1.0f - std::clamp(_timer / _animTime, 0.0f, 1.0f) : 1.0f;
    const float size = IsEndAnimation ? 1.0f - done : (IsStartAnimation ? done : 1.0f);
    GetTransform().SetLocalScale(glm::vec3(std::max(size, 0.01f)));
}

void CinemaPortal::Update(float dt) {
    if (!IsStartAnimation && !IsEndAnimation) {
        return;
    }
    _timer -= dt;
    ShowProgress();
    if (_timer > 0.0f) {
        return;
    }
    if (IsStartAnimation) {
        OnPortalOpened();
        ShowProgress();
    } else {
        OnPortalClosed();
        GetTransform().SetLocalScale(glm::vec3(1.0f));
    }
}

}  // namespace game
