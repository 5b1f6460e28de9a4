#pragma once

#include <string>

#include "engine/scene/GameObject.h"
#include "game/services/IShowAd.h"

namespace game {

// A panel that offers a timed boost for a rewarded advertisement: once the video has been watched the
// boost starts now, its icon and effect show, and the panel closes.
class BoostOfferPanel : public engine::Component, public IShowAd {
public:
    void OnWatchButtonClicked() { ShowAd(); }
    void OnCloseButtonClicked() { Hide(); }
    void ShowAd() override;
    void OnAdShown() override;
    void Hide() { Object().SetActive(false); }

    // "watchButton", "closeButton": paths below the panel.
    void Configure(const nlohmann::json& properties) override;

protected:
    void Awake() override;
    virtual void StartBoost() = 0;

private:
    std::string _watchButtonPath = "WatchButton";
    std::string _closeButtonPath = "CloseButton";
};

class ExpBoostPanel : public BoostOfferPanel {
protected:
    void StartBoost() override;
};

class CoinsBoostPanel : public BoostOfferPanel {
protected:
    void StartBoost() override;
};

}  // namespace game
