#pragma once

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace platform {

class DesktopAdService;

// Draws the desktop's advertisement while one plays: a full-screen screen saying what it is, a
// countdown, and the close control once the countdown is over.
//
// Template properties (paths below the object): "screen" (shown while an advertisement plays),
// "kindText", "countdownText", "closeButton".
class AdvertisementPanel : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

protected:
    void Awake() override;
    void Update(float dt) override;

private:
    engine::GameObject* Child(const std::string& path);
    void Refresh();

    std::string _screenPath = "Screen";
    std::string _kindTextPath = "Screen/Kind";
    std::string _countdownTextPath = "Screen/Countdown";
    std::string _closeButtonPath = "Screen/CloseButton";
    DesktopAdService* _service = nullptr;
    engine::Ref<engine::GameObject> _screen;
    engine::Ref<engine::Text> _kindText;
    engine::Ref<engine::Text> _countdownText;
    engine::Ref<engine::GameObject> _closeButton;
    int _shownSeconds = -1;  // the countdown's last drawn value, so the text changes once a second
};

}  // namespace platform
