/*
 * Connects room events and the local player's level to the players list panel. While enabled, it
 * refills the panel whenever the room's players or their properties change, sends a message when
 * the local level changes, and applies level messages that arrive from others. The subscriptions
 * live in one vector whose clearing on disable ends them together. The sending and receiving
 * methods share a payload layout: actor number at index 0, level at index 1.
 */
#include "game/social/PlayersListManager.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "engine/scene/Property.h"
#include "engine/ui/Text.h"
#include "game/core/PlayerData.h"
#include "game/net/EventCodes.h"
#include "game/social/PlayersListPanel.h"
#include "game/social/SocialUi.h"
#include "game/ui/UiLinks.h"

namespace game {

PlayersListManager* PlayersListManager::Instance(engine::Application& app) {
    return app.Services().Get<PlayersListManager>();
}

void PlayersListManager::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"playersPanel", _panelPath}, {"playersCountText", _countTextPath}});
}

void PlayersListManager::Awake() {
    // Registering here lets Instance find this component; OnDestroy takes the entry back so that
    // no pointer to a destroyed component is left behind.
    App().Services().Set<PlayersListManager>(this);
    _playersPanel = FindLinkedComponent<PlayersListPanel>(*this, _panelPath);
    _playersCountText = FindLinkedComponent<engine::Text>(*this, _countTextPath);
}

void PlayersListManager::OnDestroy() {
    App().Services().Clear<PlayersListManager>(this);
}

void PlayersListManager::OnEnable() {
    _connections.push_back(PlayerData::Of(App()).LevelChangedEvent.Subscribe([this] { SendLevelMessage(); }));
    if (NetworkManager* net = NetworkManager::Instance(App())) {
        _connections.push_back(net->RoomPlayersChangedEvent.Subscribe([this] { UpdatePlayersList(); }));
        _connections.push_back(
            net->PlayerPropertiesChangedEvent.Subscribe([this](const RoomPlayer&) { UpdatePlayersList(); }));
        _connections.push_back(
            net->EventReceived.Subscribe([this](const RoomEvent& e) { ReceiveLevelMessage(e); }));
    }
    // Nothing is received while disabled, so the list is refreshed once here to catch up on what
    // changed meanwhile.
    UpdatePlayersList();
}

void PlayersListManager::OnDisable() {
    _connections.clear();
}

void PlayersListManager::UpdatePlayersList() {
    NetworkManager* net = NetworkManager::Instance(App());
    if (!net || !_playersPanel) {
        return;
    }
    const auto& players = net->RoomPlayers();
    _playersPanel->UpdatePlayersList(players);
    // This counts the players in the room, not the rows shown: with 12 players and 10 rows the
    // text says 12.
    SetLabel(_playersCountText, std::to_string(players.size()));
}

void PlayersListManager::SendLevelMessage() {
    if (NetworkManager* net = NetworkManager::Instance(App())) {
        // The order of the two values must match the indexes read in ReceiveLevelMessage.
        net->RaiseEvent(LEVEL_UP_MESSAGE_CODE,
                        EventContent(mp::protocol::ValueArray{
                            EventContent(static_cast<int32_t>(net->LocalActorNumber())),
                            EventContent(static_cast<int32_t>(PlayerData::Of(App()).Level()))}));
    }
}

void PlayersListManager::ReceiveLevelMessage(const RoomEvent& e) {
    if (e.code != LEVEL_UP_MESSAGE_CODE) {
        return;
    }
    PayloadReader reader(e.content);
    const auto actor = reader.Int(0);
    const auto level = reader.Int(1);
    // Both values have to be checked before they are dereferenced below; a malformed payload is
    // logged and dropped.
    if (reader.Failed()) {
        App().GetLog().Error(engine::Format("Can't parse level message. Error: {0}", reader.Error()));
        return;
    }
    // A level is applied only if the actor named in the payload matches the event's sender, so one
    // player's message cannot change another's row.
    if (!NamesItsSender(e, *actor)) {
        App().GetLog().Error(engine::Format("Dropped a level message naming actor {0} from actor {1}.",
                                            *actor, e.senderActor));
        return;
    }
    if (_playersPanel) {
        _playersPanel->UpdatePlayerLevel(*actor, *level);
    }
}

}  // namespace game
