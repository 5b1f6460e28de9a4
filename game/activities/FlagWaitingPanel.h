#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Text;
}

namespace game {

// The start countdown, counted down here each frame from the time it was shown with.
class FlagWaitingPanel : public engine::Component {
public:
    // "timerText" (path below this object), "titleTextLocalizationName" (key of the caption)
    void Configure(const nlohmann::json& properties) override;

    void Show(float timeRemains);
    void Hide();
    float WaitingTimer() const { return _waitingTimer; }
    engine::Text* TimerText();

protected:
    void Update(float dt) override;

private:
    void Refresh();

    std::string _timerTextPath = "Timer";
    std::string _titleTextLocalizationName = "FlagWaiting";
    engine::Ref<engine::Text> _timerTextField;
    float _waitingTimer = 0.0f;    // seconds
    long long _shownSeconds = -1;  // the whole seconds on the label, so it is rebuilt only when they change
};

}  // namespace game
