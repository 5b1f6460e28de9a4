/*
 * Deals with advertisement panels on each step by pressing their buttons through the UI tree. Step
 * first tries the close controls, then reports whether a panel is still in front, and only with a
 * clear screen counts down to the next ask for coins. Bot::Step uses the true result to keep the
 * bot from steering meanwhile.
 */
#include "AdsHabit.h"

#include "engine/app/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiQuery.h"
#include "game/core/PlayerData.h"

namespace bots {

namespace {
constexpr const char* AdClose = "AdsManager/Screen/CloseButton";
constexpr const char* PromoClose = "Global menu/Promo/Panel/CloseButton";
constexpr const char* TimeoutOk = "Global menu/AdTimeout/OkButton";
constexpr const char* AddMoney = "Game menu/Game/ValuesBlock/AddMoneyButton";
constexpr const char* Offer = "Global menu/AddMoney";
constexpr const char* Watch = "Global menu/AddMoney/WatchButton";
constexpr const char* OfferClose = "Global menu/AddMoney/CloseButton";

bool Shown(engine::Application& app, const char* path) {
    engine::GameObject* object = engine::FindUiObject(app, path);
    return object && object->ActiveInHierarchy();
}

bool Click(engine::Application& app, const char* path) {
    auto* button = engine::FindWidget<engine::Button>(app, path);
    return button && button->Click();
}
}  // namespace

bool AdsHabit::Step(engine::Application& app, float dt) {
    for (const char* close : {AdClose, PromoClose, TimeoutOk}) {
        Click(app, close);
    }
    if (Shown(app, "AdsManager/Screen") || Shown(app, "Global menu/Promo/Panel") ||
        Shown(app, "Global menu/AdTimeout")) {
        return true;  // waiting for the countdown of what is on screen
    }
    // Nothing came of the last ask (no video, the banner's picture still loading): put the offer away.
    if (Shown(app, Offer)) {
        Click(app, OfferClose);
    }
    _untilAsk -= dt;
    // The timer goes on falling below zero while the bot has coins enough, so the ask comes on the
    // first clear step that finds fewer than FewCoins: 99 asks, 100 does not.
    if (_untilAsk <= 0 && game::PlayerData::Of(app).Money() < FewCoins) {
        _untilAsk = AskAgainAfter;
        if (Click(app, AddMoney)) {
            Click(app, Watch);
        }
    }
    return false;
}

}  // namespace bots
