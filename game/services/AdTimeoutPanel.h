#pragma once

#include <memory>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

class IShowAd;

// The overlay's notice that rewarded advertisements are paused: it counts the timeout down and then
// offers to watch the advertisement the feature asked for.
//
// Template properties (paths below the panel): "okButton", "watchButton", "timerText".
class AdTimeoutPanel : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

    void Show(IShowAd& requester);
    void OnAdReady();
    void OnWatchButtonClicked();
    void Hide();

    bool IsWatchButtonShown() const { return _isWatchButtonShown; }

protected:
    void Awake() override;
    void Update(float dt) override;

private:
    static void SetShown(const engine::Ref<engine::GameObject>& object, bool show);

    std::string _okButtonPath = "OkButton";
    std::string _watchButtonPath = "WatchButton";
    std::string _timerTextPath = "Timer";
    engine::Ref<engine::GameObject> _okButton;
    engine::Ref<engine::GameObject> _watchButton;
    engine::Ref<engine::Text> _timerTextField;
    IShowAd* _requester = nullptr;
    std::weak_ptr<const void> _requesterLife;  // its object's life, when it is a component
    bool _requesterIsComponent = false;
    bool _isWatchButtonShown = false;
};

}  // namespace game
