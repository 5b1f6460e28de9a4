/*
 * Polls FlagGameMarker each frame and turns its state, player count and remaining time into the
 * label's text. These three values are packed into one number, and the text is formatted and
 * localised only when that number differs from the last one shown. The text component is looked up
 * again for as long as the reference is empty.
 */
#include "game/activities/FlagMarkerSign.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "engine/scene/Property.h"
#include "engine/ui/Text.h"
#include "game/activities/FlagGameMarker.h"
#include "game/activities/FlagTimeText.h"
#include "game/services/LocalizationManager.h"

namespace game {

void FlagMarkerSign::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"text", _textPath}});
}

void FlagMarkerSign::LateUpdate(float) {
    FlagGameMarker* marker = FlagGameMarker::Instance(App());
    if (!_text) {
        engine::GameObject* object = Object().FindChild(_textPath);
        _text = object ? object->GetComponent<engine::Text>() : nullptr;
    }
    // _shownKey stays untouched here, so the label is still written on the first frame that has
    // both.
    if (!marker || !_text) {
        return;
    }
    const GameState state = marker->State();
    const int count = static_cast<int>(marker->PlayersInMarker().size());
    const float seconds = state == GameState::WaitingForStart ? marker->WaitingTimer()
                          : state == GameState::Started       ? marker->GameDuration() - marker->GameTime()
                                                              : 0.0f;
    // Started with 3 players and 61.2 s left gives 2,000,000 + 30,000 + 62 = 2,030,062. The parts
    // stay apart below 100 players and 10,000 seconds. No key is negative, so the initial -1
    // forces the first write.
    const long long key = static_cast<long long>(state) * 1'000'000 + count * 10'000 +
                          static_cast<long long>(std::ceil(std::max(0.0f, seconds)));
    if (key == _shownKey) {
        return;
    }
    _shownKey = key;
    LocalizationManager& texts = LocalizationManager::Of(App());
    switch (state) {
        case GameState::Initial:
            _text->text = engine::Format("{0}\n{1}: {2}/{3}", texts.GetText("FlagGame"),
                                         texts.GetText("FlagPlayers"), count, marker->MinimalPlayerCount());
            break;
        case GameState::WaitingForStart:
            _text->text = engine::Format("{0}\n{1}", texts.GetText("FlagWaiting"), FlagTimeText(seconds));
            break;
        case GameState::Started:
            _text->text = engine::Format("{0}\n{1}", texts.GetText("FlagGame"), FlagTimeText(seconds));
            break;
    }
}

}  // namespace game
