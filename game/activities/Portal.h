#pragma once

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "game/activities/PortalBase.h"

namespace game {

class PortalPart;

// The ordinary portal: a ring of drifting parts whose spread shrinks from 5 to 0.21 while it opens and
// grows to 10 while it closes; the hole shows only while it is fully open.
//
// Template properties: "parts" (object below the portal whose children carry PortalPart), "hole" (path
// below the portal), "rangeMultipler" (start value), "initSpeed" and "closeSpeed" (range per second).
class Portal : public PortalBase {
public:
    static constexpr float MinRange = 0.21f;      // the open portal
    static constexpr float MaxRange = 5.0f;       // where opening starts
    static constexpr float ClosingRange = 10.0f;  // where closing ends

    void Configure(const nlohmann::json& properties) override;

    void Open() override;
    void Close() override;
    void SetOpened() override;

    float RangeMultipler() const { return rangeMultipler; }
    engine::GameObject* Hole() const { return portalHole.Get(); }

protected:
    void Awake() override;
    void Update(float dt) override;
    void OnPortalOpened() override;
    float GetStartAnimTime() const override { return (MaxRange - MinRange) / initSpeed; }

private:
    void SetPartsRange();

    std::string _partsPath = "Parts";
    std::string _holePath = "Hole";
    std::vector<engine::Ref<PortalPart>> parts;
    engine::Ref<engine::GameObject> portalHole;
    float rangeMultipler = MaxRange;
    float initSpeed = 2.0f;
    float _closeSpeed = 4.0f;
};

}  // namespace game
