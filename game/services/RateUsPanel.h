#pragma once

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

namespace game {

// The rate-us prompt after the first level-up: the stars light up one after another until the
// player picks a rating; four stars or more open the store page. Picks and closing are reported.
//
// Template properties: "rateButton", "closeButton", "stars" (paths below the panel, in rating
// order; at least two), "starOffIcon", "starOnIcon" (sprites), "starAnimDelay" (seconds),
// "startStarOpaque" (the first animated star's opacity), "rateUrl" (the store page when the
// game's --rate-url is not given).
class RateUsPanel : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

    void SetStarsSelected(int count);
    void SetStar(engine::Image& star, bool on, float opaque = 1);
    void OnStarClicked(int starIndex);
    void OnRateButtonClicked();
    void OnCloseButtonClicked();
    void Hide();

    int StarsCount() const { return _starsCount; }
    bool IsAnimation() const { return _isAnimation; }
    engine::Image* Star(std::size_t index) const {
        return index < _stars.size() ? _stars[index].Get() : nullptr;
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update(float dt) override;

private:
    std::string _rateButtonPath = "RateButton";
    std::string _closeButtonPath = "CloseButton";
    std::vector<std::string> _starPaths;
    engine::Ref<engine::GameObject> _rateButton;
    std::string _rateUrl;
    std::string _starOffIcon = "Star_Off";
    std::string _starOnIcon = "Star_On";
    std::vector<engine::Ref<engine::Image>> _stars;
    float _starAnimDelay = 0.25f;   // seconds between two steps of the animation
    float _startStarOpaque = 0.3f;  // opacity of the first star while animating
    bool _isAnimation = false;
    float _delayTimer = 0;
    std::size_t _animStarIndex = 0;
    int _starsCount = 0;  // the chosen rating, 0 when none
    bool _isRatingSelectionAnalyticsSent = false;
};

}  // namespace game
