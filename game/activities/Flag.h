#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Collider;
}

namespace game {

// The flag of a match: it lies free until a participant's avatar walks into it, then follows the
// carrier's holder. A flag whose carrier disappears is free again where it was.
class Flag : public engine::Component {
public:
    // The location's flag, or null: the one created last, or the one a rebuilt match handed over.
    static Flag* Instance(engine::Application& app);
    static void SetInstance(engine::Application& app, Flag* flag);

    void Configure(const nlohmann::json& properties) override;  // "playerTag"

    void SetFollowTarget(engine::Transform* target) { _followTarget = target; }
    void OnCaptured();   // the collider off: a carried flag cannot be picked up
    void ReleaseFlag();  // free again, collider on
    bool IsCaptured() const { return _isCaptured; }
    engine::Collider* MainCollider();

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void LateUpdate(float dt) override;

private:
    std::string _playerTag = "Player";
    engine::Collider* _col = nullptr;
    engine::Ref<engine::Transform> _followTarget;
    bool _hadFollowTarget = false;  // a target was set; its loss releases the flag
    bool _isCaptured = false;
};

// A marker on the flag's model; no data and no behaviour.
class FlagObj : public engine::Component {};

}  // namespace game
