#include "game/services/RateUsPanel.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "game/services/AnalyticManager.h"
#include "game/services/ServiceSettings.h"
#include "game/ui/UiLinks.h"

namespace game {

namespace {
constexpr int StoreRating = 4;  // ratings from here on are sent to the store page
}

void RateUsPanel::Configure(const nlohmann::json& p) {
    _rateButtonPath = p.value("rateButton", _rateButtonPath);
    _closeButtonPath = p.value("closeButton", _closeButtonPath);
    _starPaths = p.value("stars", _starPaths);
    _starOffIcon = p.value("starOffIcon", _starOffIcon);
    _starOnIcon = p.value("starOnIcon", _starOnIcon);
    _starAnimDelay = p.value("starAnimDelay", _starAnimDelay);
    _startStarOpaque = p.value("startStarOpaque", _startStarOpaque);
    _rateUrl = p.value("rateUrl", _rateUrl);
    if (_starPaths.size() < 2 || !(_starAnimDelay >= 0) ||
        !(_startStarOpaque >= 0 && _startStarOpaque <= 1)) {
        throw std::invalid_argument(
            "the rate-us panel needs two stars or more, a delay of 0 or more and an opacity of 0 to 1");
    }
}

void RateUsPanel::Awake() {
    if (const ServiceSettings* settings = App().Services().Get<ServiceSettings>();
        settings && !settings->rateUrl.empty()) {
        _rateUrl = settings->rateUrl;
    }
    _rateButton = FindLinked(*this, _rateButtonPath);
    BindButton(*this, _rateButtonPath, [this] { OnRateButtonClicked(); });
    BindButton(*this, _closeButtonPath, [this] { OnCloseButtonClicked(); });
    for (std::size_t i = 0; i < _starPaths.size(); ++i) {
        _stars.emplace_back(FindLinkedComponent<engine::Image>(*this, _starPaths[i]));
        BindButton(*this, _starPaths[i], [this, i] { OnStarClicked(static_cast<int>(i)); });
    }
}

void RateUsPanel::OnEnable() {
    if (_rateButton) {
        _rateButton->SetActive(false);
    }
    _isAnimation = true;
    _delayTimer = 0;
    _animStarIndex = 0;
    _starsCount = 0;
    SetStarsSelected(0);
}

void RateUsPanel::Update(float dt) {
    if (!_isAnimation) {
        return;
    }
    _delayTimer -= dt;
    if (_delayTimer > 0) {
        return;
    }
    if (_animStarIndex >= _stars.size()) {
        _animStarIndex = 0;
        SetStarsSelected(0);
    }
    if (engine::Image* star = _stars[_animStarIndex].Get()) {
        const float share = static_cast<float>(_animStarIndex) / static_cast<float>(_stars.size() - 1);
        SetStar(*star, true, _startStarOpaque + (1 - _startStarOpaque) * share);
    }
    _delayTimer = _starAnimDelay;
    _animStarIndex += 1;
}

void RateUsPanel::SetStarsSelected(int count) {
    for (std::size_t i = 0; i < _stars.size(); ++i) {
        if (engine::Image* star = _stars[i].Get()) {
            SetStar(*star, static_cast<int>(i) < count);
        }
    }
}

void RateUsPanel::SetStar(engine::Image& star, bool on, float opaque) {
    star.sprite = on ? _starOnIcon : _starOffIcon;
    star.color = {1, 1, 1, opaque};
}

void RateUsPanel::OnStarClicked(int starIndex) {
    _isAnimation = false;
    _starsCount = starIndex + 1;
    SetStarsSelected(_starsCount);
    if (_rateButton) {
        _rateButton->SetActive(true);
    }
    AnalyticManager* analytics = AnalyticManager::Instance(App());
    if (!_isRatingSelectionAnalyticsSent && analytics) {
        analytics->RatingSelected(_starsCount);
        _isRatingSelectionAnalyticsSent = true;
    }
}

void RateUsPanel::OnRateButtonClicked() {
    if (_starsCount >= StoreRating) {
        App().Device().OpenUrl(_rateUrl);
    }
    Hide();
    if (AnalyticManager* analytics = AnalyticManager::Instance(App())) {
        analytics->RateButtonClicked(_starsCount);
    }
}

void RateUsPanel::OnCloseButtonClicked() {
    Hide();
    if (AnalyticManager* analytics = AnalyticManager::Instance(App())) {
        analytics->RateCloseClicked();
    }
}

void RateUsPanel::Hide() {
    Object().SetActive(false);
}

}  // namespace game
