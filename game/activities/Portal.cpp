/*
 * Animates one number, the spread of the parts, and copies it to them each frame while an
 * animation flag is set. Open starts it at the wide end and Update shrinks it until the opened
 * event is raised; Close lets Update widen it until the base class deactivates the object. With
 * neither flag set Update does nothing, so SetOpened hands the narrow range to the parts itself.
 */
#include "game/activities/Portal.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Property.h"
#include "engine/scene/Transform.h"
#include "game/activities/PortalPart.h"

namespace game {

void Portal::Configure(const nlohmann::json& p) {
    // The opening and the closing must end.
    engine::ReadProperties(p, {{"parts", _partsPath},
                               {"hole", _holePath},
                               {"rangeMultipler", rangeMultipler},
                               {"initSpeed", initSpeed, engine::Positive},
                               {"closeSpeed", _closeSpeed, engine::Positive}});
}

void Portal::Awake() {
    if (engine::GameObject* holder = Object().FindChild(_partsPath)) {
        std::vector<PortalPart*> found;
        holder->GetComponentsInChildren(found, true);
        parts.assign(found.begin(), found.end());
    }
    portalHole = Object().FindChild(_holePath);
}

void Portal::SetPartsRange() {
    for (const auto& part : parts) {
        if (part) {
            part->rangeMultiplier = rangeMultipler;
        }
    }
}

void Portal::Open() {
    PortalBase::Open();
    rangeMultipler = MaxRange;
    SetPartsRange();
}

void Portal::SetOpened() {
    PortalBase::SetOpened();
    rangeMultipler = MinRange;
    SetPartsRange();
}

void Portal::Close() {
    IsEndAnimation = true;
    if (portalHole) {
        portalHole->SetActive(false);
    }
}

void Portal::OnPortalOpened() {
    IsStartAnimation = false;
    PortalOpenedEvent.Invoke();
    if (portalHole) {
        portalHole->SetActive(true);
    }
}

void Portal::Update(float dt) {
    if (!IsStartAnimation && !IsEndAnimation) {
        return;
    }
    SetPartsRange();
    // If Close is called during the opening, both flags are set: the opening finishes first and
    // the closing follows.
    if (IsStartAnimation) {
        rangeMultipler -= initSpeed * dt;
        if (rangeMultipler <= MinRange) {
            rangeMultipler = MinRange;
            OnPortalOpened();
        }
        return;
    }
    // Closing continues from the current spread: from 0.21 at speed 4 it takes 9.79 / 4, about
    // 2.45 s.
    rangeMultipler += _closeSpeed * dt;
    if (rangeMultipler >= ClosingRange) {
        OnPortalClosed();
    }
}

}  // namespace game
