/*
 * Runs a rating panel: the stars light up one after another until the player picks one, then the
 * rate button appears, and a high rating leads to the store page. OnEnable puts the panel back to
 * its start each time it is shown, and _isAnimation decides whether Update or the player's click
 * controls the stars. Both buttons hide the panel and then report to analytics if it exists.
 */
#include "game/services/RateUsPanel.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "game/services/AnalyticManager.h"
#include "game/services/LinkOpener.h"
#include "game/services/ServiceSettings.h"
#include "game/ui/UiLinks.h"

namespace game {

namespace {
constexpr int StoreRating = 4;  // ratings from here on are sent to the store page

std::vector<std::string> ReadStars(const nlohmann::json& value) {
    auto stars = value.get<std::vector<std::string>>();
    // Update divides by the number of stars less one, which for a single star would be 0 / 0.
    if (stars.size() < 2) {
        throw std::invalid_argument("needs two stars or more");
    }
    return stars;
}

float ReadOpacity(const nlohmann::json& value) {
    const float opacity = value.get<float>();
    // Written as a negated range so that NaN, which fails every comparison, is rejected as well.
    if (!(opacity >= 0 && opacity <= 1)) {
        throw std::invalid_argument("must lie between 0 and 1");
    }
    return opacity;
}
}  // namespace

void RateUsPanel::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"rateButton", _rateButtonPath},
                               {"closeButton", _closeButtonPath},
                               {"stars", _starPaths, ReadStars},
                               {"starOffIcon", _starOffIcon},
                               {"starOnIcon", _starOnIcon},
                               {"starAnimDelay", _starAnimDelay, engine::NonNegative},
                               {"startStarOpaque", _startStarOpaque, ReadOpacity},
                               {"rateUrl", _rateUrl}});
    // ReadStars can only judge a value it is given, so a list left out altogether is caught here.
    if (_starPaths.empty()) {
        // The animation steps through the stars: a panel without them cannot run.
        throw std::invalid_argument("the rate-us panel needs \"stars\", two or more");
    }
}

void RateUsPanel::Awake() {
    // A non-empty address in ServiceSettings wins over the one authored in the template.
    if (const ServiceSettings* settings = App().Services().Get<ServiceSettings>();
        settings && !settings->rateUrl.empty()) {
        _rateUrl = settings->rateUrl;
    }
    _rateButton = FindLinked(*this, _rateButtonPath);
    BindButton(*this, _rateButtonPath, [this] { OnRateButtonClicked(); });
    BindButton(*this, _closeButtonPath, [this] { OnCloseButtonClicked(); });
    for (std::size_t i = 0; i < _starPaths.size(); ++i) {
        // An entry is added even when the path finds no image, so that positions in _stars stay
        // equal to those in _starPaths and to the number each button passes on. Users of _stars
        // therefore check for null.
        _stars.emplace_back(FindLinkedComponent<engine::Image>(*this, _starPaths[i]));
        BindButton(*this, _starPaths[i], [this, i] { OnStarClicked(static_cast<int>(i)); });
    }
}

void RateUsPanel::OnEnable() {
    if (_rateButton) {
        _rateButton->SetActive(false);
    }
    _isAnimation = true;
    // Zero makes the first Update light a star at once. _isRatingSelectionAnalyticsSent is not
    // reset here, so reopening the panel does not report a second selection.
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
    // After the last star the full row stays for one more delay; then all go off and the first is
    // lit again in the same update.
    if (_animStarIndex >= _stars.size()) {
        _animStarIndex = 0;
        SetStarsSelected(0);
    }
    if (engine::Image* star = _stars[_animStarIndex].Get()) {
        // The share runs from 0 to 1 along the row. With five stars and a start opacity of 0.2,
        // they get 0.2, 0.4, 0.6, 0.8 and 1.
        const float share = static_cast<float>(_animStarIndex) / static_cast<float>(_stars.size() - 1);
        SetStar(*star, true, _startStarOpaque + (1 - _startStarOpaque) * share);
    }
    // Set afresh with no carry-over, so a long frame moves the animation by one star and not by
    // several.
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
    // Stops Update from drawing over the player's selection. The index counts from 0: a click on
    // index 2 gives a rating of 3 and lights the first three stars.
    _isAnimation = false;
    _starsCount = starIndex + 1;
    SetStarsSelected(_starsCount);
    if (_rateButton) {
        _rateButton->SetActive(true);
    }
    AnalyticManager* analytics = AnalyticManager::Instance(App());
    // Only the first pick is reported: choosing 3 and then 5 sends 3. The flag is set only after a
    // report, so without analytics a later click can still send one.
    if (!_isRatingSelectionAnalyticsSent && analytics) {
        analytics->RatingSelected(_starsCount);
        _isRatingSelectionAnalyticsSent = true;
    }
}

void RateUsPanel::OnRateButtonClicked() {
    // Four or five stars open the store page; three only close the panel. The rating is reported
    // in both cases.
    if (_starsCount >= StoreRating) {
        LinkOpener::Of(App()).Open(_rateUrl);
    }
    // Hiding leaves _starsCount as it is until the next OnEnable, so the report below still has
    // the rating.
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
