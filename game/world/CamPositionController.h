#pragma once

#include <string>

#include "engine/scene/GameObject.h"

namespace game {

// Glides the main menu's camera to one of three viewpoints: the character, the shop, the lootbox.
// The live one is the application's instance, found with Instance(app).
class CamPositionController : public engine::Component {
public:
    static CamPositionController* Instance(engine::Application& app);

    void SetDefaultPosition() { _desireTransform = _defaultPositionHolder.Get(); }
    void SetShopPosition() { _desireTransform = _shopPositionHolder.Get(); }
    void SetLootboxPosition() { _desireTransform = _lootboxPositonHolder.Get(); }
    static void CopyTransform(engine::Transform* from, engine::Transform* to);

    void SetTransforms(engine::Transform* camera, engine::Transform* defaultView, engine::Transform* shopView,
                       engine::Transform* lootboxView);

    // Object names: "camera", "defaultPosition", "shopPosition", "lootboxPosition"; "moveSpeed", "rotSpeed".
    void Configure(const nlohmann::json& properties) override;

protected:
    void Awake() override;
    void Update(float dt) override;
    void OnDestroy() override;

private:
    engine::Ref<engine::Transform> _camTransform;
    engine::Ref<engine::Transform> _defaultPositionHolder;
    engine::Ref<engine::Transform> _shopPositionHolder;
    engine::Ref<engine::Transform> _lootboxPositonHolder;
    engine::Ref<engine::Transform> _desireTransform;  // none: the camera stays where it is
    float _moveSpeed = 10.0f;                         // metres per second
    float _rotSpeed = 10.0f;                          // degrees per second
    std::string _cameraName, _defaultName, _shopName, _lootboxName;
};

}  // namespace game
