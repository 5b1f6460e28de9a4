/*
 * Maps the players in the room onto a fixed set of rows and passes level and voice changes to the
 * right one. Rows are collected once and then reused: a refresh hides them all and fills as many
 * as needed from the front. Single updates find their row by actor number through GetPlayerEntry.
 * Voice events are followed only while the panel is enabled.
 */
#include "game/social/PlayersListPanel.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "engine/scene/Property.h"
#include "engine/ui/Text.h"
#include "game/core/PlayerData.h"
#include "game/net/EventCodes.h"
#include "game/social/PlayersListEntry.h"
#include "game/social/SocialUi.h"
#include "game/ui/UiLinks.h"

namespace game {

void PlayersListPanel::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"rows", _rowsPath}, {"closeButton", _closeButtonPath}});
}

void PlayersListPanel::Awake() {
    if (!_closeButtonPath.empty()) {
        BindButton(*this, _closeButtonPath, [this] { Object().SetActive(false); });
    }
}

const std::vector<PlayersListEntry*>& PlayersListPanel::Entries() {
    if (!_entriesFound) {
        // Set before the search, so a missing rows object leaves the list empty for good instead
        // of being looked up on each call. Children added later are not picked up.
        _entriesFound = true;
        if (engine::GameObject* rows = Object().FindChild(_rowsPath)) {
            for (engine::Transform* child : rows->GetTransform().Children()) {
                if (auto* entry = child->Owner().GetComponent<PlayersListEntry>()) {
                    _entries.push_back(entry);
                }
            }
        }
    }
    return _entries;
}

void PlayersListPanel::OnEnable() {
    if (NetworkManager* net = NetworkManager::Instance(App())) {
        _events = net->EventReceived.Subscribe([this](const RoomEvent& e) { ReceiveVoiceMessage(e); });
    }
}

void PlayersListPanel::OnDisable() {
    _events.Disconnect();
}

void PlayersListPanel::UpdatePlayersList(const std::vector<PlayerRef>& players) {
    const auto& rows = Entries();
    for (PlayersListEntry* row : rows) {
        row->Object().SetActive(false);
    }
    NetworkManager* net = NetworkManager::Instance(App());
    // Stops at the shorter of the two lists: 12 players on 10 rows show the first 10, and 3
    // players leave 7 rows hidden. Without a network manager all rows stay hidden.
    for (std::size_t i = 0; i < players.size() && i < rows.size() && net; ++i) {
        rows[i]->Object().SetActive(true);
        rows[i]->Init(players[i]->actorNumber, net->GetPlayerCharId(*players[i]), players[i]->nickName,
                      net->GetPlayerLevel(*players[i]));
    }
}

void PlayersListPanel::UpdatePlayerLevel(int actorNumber, int level) {
    if (PlayersListEntry* row = GetPlayerEntry(actorNumber)) {
        row->UpdateLevelText(level);
    }
}

void PlayersListPanel::OnVoiceActive(bool active, int actorNumber) {
    if (PlayersListEntry* row = GetPlayerEntry(actorNumber)) {
        row->OnVoiceActive(active);
    }
}

// Hidden rows keep their old player id and are searched too. Filled rows come first, so the
// current one wins: if players 3 and 5 hold rows 0 and 1 and player 3 leaves, 5 moves to row 0 and
// is found there before the stale row 1. A player beyond the last row ends in the logged error.
PlayersListEntry* PlayersListPanel::GetPlayerEntry(int actorNumber) {
    for (PlayersListEntry* row : Entries()) {
        if (row->PlayerId() == actorNumber) {
            return row;
        }
    }
    App().GetLog().Error(
        engine::Format("Can't find players list entry for player with actor number: {0}.", actorNumber));
    return nullptr;
}

void PlayersListPanel::ReceiveVoiceMessage(const RoomEvent& e) {
    if (e.code != VOICE_ACTIVE_MESSAGE_CODE) {
        return;
    }
    PayloadReader reader(e.content);
    const auto actor = reader.Int(0);
    const auto active = reader.Bool(1);
    // The values are dereferenced only after this check.
    if (reader.Failed()) {
        App().GetLog().Error(engine::Format("Can't parse voice message. Error: {0}", reader.Error()));
        return;
    }
    if (!NamesItsSender(e, *actor)) {
        App().GetLog().Error(engine::Format("Dropped a voice message naming actor {0} from actor {1}.",
                                            *actor, e.senderActor));
        return;
    }
    OnVoiceActive(*active, *actor);
}

}  // namespace game
