/*
 * Fills the match panel from values handed in by the caller: the time left, and one ranking line
 * per result in the order received. Show looks up the label and the lines below its own object on
 * first need, matches each result to a room player by actor number, and activates the object last.
 * The total duration comes from the start marker, while portraits come from the linked game data
 * through the player's character id.
 */
#include "game/activities/FlagGamePanel.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "engine/ui/Text.h"
#include "game/activities/FlagGameMarker.h"
#include "game/activities/FlagGamePanelEntry.h"
#include "game/activities/FlagTimeText.h"
#include "game/core/Linker.h"

namespace game {

std::string CharacterImageOf(engine::Application& app, const RoomPlayer& player) {
    NetworkManager* net = NetworkManager::Instance(app);
    Linker* linker = Linker::Instance(app);
    if (!net || !linker) {
        return {};
    }
    const int charId = net->GetPlayerCharId(player);
    // The id is an index into this table, so with 3 characters only 0 to 2 give a portrait.
    const auto& characters = linker->GameDataAsset().Characters;
    return charId >= 0 && charId < static_cast<int>(characters.size())
               ? characters[static_cast<std::size_t>(charId)].Image
               : std::string();
}

void FlagGamePanel::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"gameTimeText", _gameTimeTextPath}, {"entries", _entryPaths}});
}

engine::Text* FlagGamePanel::GameTimeText() {
    if (!_gameTimeTextField) {
        engine::GameObject* object = Object().FindChild(_gameTimeTextPath);
        // A failed lookup leaves the field empty and is tried again on the next call, unlike the
        // entries below.
        _gameTimeTextField = object ? object->GetComponent<engine::Text>() : nullptr;
    }
    return _gameTimeTextField.Get();
}

const std::vector<FlagGamePanelEntry*>& FlagGamePanel::Entries() {
    if (!_entriesLinked) {
        _entriesLinked = true;
        for (const std::string& path : _entryPaths) {
            engine::GameObject* object = Object().FindChild(path);
            // A path without an entry is skipped and later ones move up: if the second of three is
            // missing, the third shows place 2.
            if (auto* entry = object ? object->GetComponent<FlagGamePanelEntry>() : nullptr) {
                _entries.push_back(entry);
            }
        }
    }
    return _entries;
}

void FlagGamePanel::Show(float gameTime, const std::vector<PlayerResult>& results,
                         const std::vector<PlayerRef>& playersList) {
    FlagGameMarker* marker = FlagGameMarker::Instance(App());
    const float duration = marker ? marker->GameDuration() : 0.0f;
    if (engine::Text* label = GameTimeText()) {
        // The caller passes elapsed time: 45 seconds into a match of 120 shows 75.
        label->text = FlagTimeText(duration - gameTime);
    }
    const auto& entries = Entries();
    // All lines are cleared first, so that a shorter ranking leaves no old names behind.
    for (FlagGamePanelEntry* entry : entries) {
        entry->Hide();
    }
    for (std::size_t i = 0; i < results.size() && i < entries.size(); ++i) {
        const RoomPlayer* player = nullptr;
        for (const PlayerRef& p : playersList) {
            if (p && p->actorNumber == results[i].ActorNumber) {
                player = p.get();
                break;
            }
        }
        // A result whose player isn't in the room list leaves its line hidden, and the places
        // below keep their numbers.
        if (player) {
            entries[i]->Show(static_cast<int>(i) + 1, CharacterImageOf(App(), *player), player->nickName,
                             results[i].FlagTime);
        }
    }
    Object().SetActive(true);
}

void FlagGamePanel::Hide() {
    Object().SetActive(false);
}

}  // namespace game
