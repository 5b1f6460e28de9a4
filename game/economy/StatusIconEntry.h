#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/GameObject.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

// One slot of the status icon row: a picture and, while it counts down, the time left as "mm:ss".
// The slot hides itself when its countdown runs out.
class StatusIconEntry : public engine::Component {
public:
    std::uint32_t Id() const { return _id; }  // hash of the icon's name
    bool IsShown() const { return Object().ActiveSelf(); }
    float TimeLeft() const { return _timer; }
    bool IsTimer() const { return _isTimer; }

    void Show(std::uint32_t id, const std::string& icon, float time);  // time <= 0: no countdown
    void UpdateTimer(float time);
    void Hide();

    // The time rounded up to whole seconds, minutes and seconds of two digits each, hours left out.
    static std::string FormatTime(float seconds);

    // "iconImage", "timerBlock", "timerText": paths below the slot.
    void Configure(const nlohmann::json& properties) override;

protected:
    void Awake() override;
    void Update(float dt) override;

private:
    void ShowTime();
    void ResolveParts();

    std::string _iconImagePath, _timerBlockPath, _timerTextPath;
    engine::Image* _iconImage = nullptr;
    engine::Ref<engine::GameObject> _timerBlock;  // shown only while counting down
    engine::Text* _timerTextField = nullptr;
    std::uint32_t _id = 0;
    float _timer = 0.0f;  // seconds left
    bool _isTimer = false;
    bool _isResolved = false;
};

}  // namespace game
