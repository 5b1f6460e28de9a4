/*
 * Runs the flag match on a client: its clock, its flag object and the list of players with their
 * carry times. StartGame opens a new match and SetGameStarted takes up one already under way; both
 * fill the list, then bring in the local avatar if its player is listed. Carry times arrive from
 * the local controller or as room events from other clients, and both end in UpdatePlayerResult,
 * which sorts the list and refreshes the panel. Update ends the match when the marker's duration
 * has passed. The list is also the roster, so it must be filled before asking whether the local
 * player takes part and cleared only after the last such question.
 */
#include "game/activities/FlagGameManager.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "engine/scene/Property.h"
#include "game/activities/Flag.h"
#include "game/activities/FlagGameController.h"
#include "game/activities/FlagGameMarker.h"
#include "game/core/Linker.h"
#include "game/net/EventCodes.h"
#include "game/net/NetworkManager.h"
#include "game/net/NetworkView.h"
#include "game/net/PlayerManager.h"
#include "game/ui/GameManager.h"

namespace game {

namespace {
using mp::protocol::Value;
using mp::protocol::ValueArray;
}  // namespace

FlagGameManager* FlagGameManager::Instance(engine::Application& app) {
    return app.Services().Get<FlagGameManager>();
}

void FlagGameManager::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"flagTemplate", _flagTemplate},
                               {"uiUpdatePeriodSec", _uiUpdatePeriodSec, engine::RaisedTo(0.05f)}});
}

void FlagGameManager::Awake() {
    // The object offers itself as the service that Instance returns, from here until OnDestroy
    // withdraws it.
    App().Services().Set<FlagGameManager>(this);
}

void FlagGameManager::OnDestroy() {
    App().Services().Clear<FlagGameManager>(this);
}

void FlagGameManager::OnEnable() {
    if (NetworkManager* net = NetworkManager::Instance(App())) {
        // The connection lives as long as the component is enabled, so a disabled manager receives
        // no results or joins.
        _eventReceived = net->EventReceived.Subscribe([this](const RoomEvent& e) { ReceiveEvent(e); });
    }
}

void FlagGameManager::OnDisable() {
    _eventReceived.Disconnect();
}

int FlagGameManager::LocalPlayer() const {
    NetworkManager* net = NetworkManager::Instance(App());
    return net ? net->LocalActorNumber() : 0;
}

bool FlagGameManager::IsLocalPlayerInGame() const {
    const int local = LocalPlayer();
    return std::any_of(_sortedResults.begin(), _sortedResults.end(),
                       [local](const PlayerResult& r) { return r.ActorNumber == local; });
}

// With no network manager or outside a room, this client has the master's duties, so a solo match
// can still place its flag and end.
bool FlagGameManager::IsMasterOrOffline() const {
    NetworkManager* net = NetworkManager::Instance(App());
    return !net || !net->InRoom() || net->IsMasterClient();
}

// Any missing link in the chain from linker to player to controller gives null, which callers test
// before use.
FlagGameController* FlagGameManager::LocalController() const {
    Linker* linker = Linker::Instance(App());
    PlayerManager* player = linker ? linker->Player<PlayerManager>() : nullptr;
    return player ? player->Object().GetComponent<FlagGameController>() : nullptr;
}

void FlagGameManager::StartGame(const std::vector<int>& players) {
    _sortedResults.clear();
    for (int actor : players) {
        _sortedResults.push_back({actor, 0.0f});
    }
    SortResultsList();
    _isGameActive = true;
    _gameTimer = 0;
    _uiUpdateTimer = 0;
    // A flag placed directly by this call exists before CmdStartGame looks for one to aim the
    // arrow at. If it arrives later by remote call, the controller's UpdateArrow catches up.
    CmdSpawnFlag();
    if (IsLocalPlayerInGame()) {
        if (FlagGameController* controller = LocalController()) {
            controller->CmdStartGame(true);
        }
        ShowGamePanel();
    }
}

void FlagGameManager::SetGameStarted(float gameTime, const std::vector<int>& actors,
                                     const std::vector<float>& flagTime, int flagOwner) {
    _sortedResults.clear();
    // Players and times are paired by position, stopping at the end of the shorter list. Actors
    // {2, 5} with times {1.5, 4.0} become 2 with 1.5 and 5 with 4.0, and sorting then puts 5
    // first.
    for (std::size_t i = 0; i < actors.size() && i < flagTime.size(); ++i) {
        _sortedResults.push_back({actors[i], flagTime[i]});
    }
    SortResultsList();
    _isGameActive = true;
    _gameTimer = gameTime;
    _uiUpdateTimer = 0;
    // The manager's own position is just a starting place; the avatar that carries the flag makes
    // it follow its holder. The flag must exist before the event, which hands it to the avatars.
    Flag* flag = CreateFlag(GetTransform().Position());
    SetGameStartedEvent.Invoke(flagOwner, flag, actors);
    if (IsLocalPlayerInGame()) {
        if (FlagGameController* controller = LocalController()) {
            controller->CmdStartGame(true);
        }
        ShowGamePanel();
    }
}

void FlagGameManager::SortResultsList() {
    // Longest carry first, and players with equal times keep their earlier order, so the board
    // does not shuffle between refreshes.
    std::stable_sort(_sortedResults.begin(), _sortedResults.end(),
                     [](const PlayerResult& a, const PlayerResult& b) { return a.FlagTime > b.FlagTime; });
    // The front holds the largest time, so a positive one means somebody has scored and the order
    // stands. Until then the local player is moved to the top.
    if (_sortedResults.empty() || _sortedResults.front().FlagTime > 0) {
        return;
    }
    const int local = LocalPlayer();
    const auto it = std::find_if(_sortedResults.begin(), _sortedResults.end(),
                                 [local](const PlayerResult& r) { return r.ActorNumber == local; });
    if (it != _sortedResults.end()) {
        // Moves one entry to the front and shifts those before it back by one. With players {3, 5,
        // 8} and local player 8 the result is {8, 3, 5}.
        std::rotate(_sortedResults.begin(), it, it + 1);
    }
}

void FlagGameManager::AddPlayer(int actorNumber) {
    const bool listed =
        std::any_of(_sortedResults.begin(), _sortedResults.end(),
                    [actorNumber](const PlayerResult& r) { return r.ActorNumber == actorNumber; });
    // A repeated join changes nothing, so a player already listed keeps the time recorded so far.
    if (!listed) {
        _sortedResults.push_back({actorNumber, 0.0f});
    }
}

void FlagGameManager::RemovePlayer(int actorNumber) {
    std::erase_if(_sortedResults,
                  [actorNumber](const PlayerResult& r) { return r.ActorNumber == actorNumber; });
}

void FlagGameManager::UpdatePlayerResult(int actorNumber, float flagTime) {
    // EndGame clears the list, and a report that arrives after it must not fill it again.
    if (!_isGameActive) {
        return;
    }
    const auto it =
        std::find_if(_sortedResults.begin(), _sortedResults.end(),
                     [actorNumber](const PlayerResult& r) { return r.ActorNumber == actorNumber; });
    if (it != _sortedResults.end()) {
        it->FlagTime = flagTime;
    } else {
        // A time may arrive for a player who is not listed yet; it adds the player instead of
        // being lost.
        _sortedResults.push_back({actorNumber, flagTime});
    }
    SortResultsList();
    ShowGamePanel();
}

void FlagGameManager::OnLocalPlayerJoined(int actorNumber) {
    // The player must be on the list first, because the next test looks there to decide whether
    // the local avatar joins.
    AddPlayer(actorNumber);
    if (IsLocalPlayerInGame()) {
        if (FlagGameController* controller = LocalController()) {
            controller->CmdStartGame(true);
        }
    }
    SendJoinMsg(actorNumber, true);
}

void FlagGameManager::SendUpdateResultsMsg(int actorNumber, float newFlagTime) {
    if (NetworkManager* net = NetworkManager::Instance(App())) {
        // The receiver reads by position: the actor at 0 and the time at 1. A change of order or
        // type here needs the same change in ReceiveUpdateResultMessage.
        net->RaiseEvent(FLAG_UPDATE_RESULTS_MSG_CODE, ReceiverGroup::Others,
                        Value(ValueArray{Value(static_cast<std::int32_t>(actorNumber)), Value(newFlagTime)}));
    }
}

void FlagGameManager::SendJoinMsg(int actorNumber, bool isJoin) {
    if (NetworkManager* net = NetworkManager::Instance(App())) {
        // ReceivePlayerJoinMessage reads the actor at 0 and the flag at 1, where true adds the
        // player and false removes them.
        net->RaiseEvent(FLAG_JOIN_GAME_MSG_CODE, ReceiverGroup::Others,
                        Value(ValueArray{Value(static_cast<std::int32_t>(actorNumber)), Value(isJoin)}));
    }
}

void FlagGameManager::ReceiveEvent(const RoomEvent& e) {
    if (e.code == FLAG_UPDATE_RESULTS_MSG_CODE) {
        ReceiveUpdateResultMessage(e);
    } else if (e.code == FLAG_JOIN_GAME_MSG_CODE) {
        ReceivePlayerJoinMessage(e);
    }
}

void FlagGameManager::ReceiveUpdateResultMessage(const RoomEvent& e) {
    PayloadReader read(e.content);
    const auto actor = read.Int(0);
    const auto flagTime = read.Float(1);
    // The failure test comes first because the value is dereferenced right after it. A NaN would
    // break the consistent ordering std::stable_sort requires, and an infinity would hold the top
    // place against any real time.
    if (read.Failed() || !std::isfinite(*flagTime)) {
        App().GetLog().Error(engine::Format("Can't parse flag update result message. Error: {0}",
                                            read.Failed() ? read.Error() : "the flag time is not a number"));
        return;
    }
    // A client reports only its own player's flag time.
    if (!NamesItsSender(e, *actor)) {
        App().GetLog().Error(
            engine::Format("Dropped a flag time for player {0} sent by player {1}.", *actor, e.senderActor));
        return;
    }
    UpdatePlayerResult(*actor, *flagTime);
}

void FlagGameManager::ReceivePlayerJoinMessage(const RoomEvent& e) {
    PayloadReader read(e.content);
    const auto actor = read.Int(0);
    const auto isJoin = read.Bool(1);
    if (read.Failed()) {
        App().GetLog().Error(engine::Format("Can't parse flag game join message. Error: {0}", read.Error()));
        return;
    }
    // Only the master speaks for another player (one who left the room).
    NetworkManager* net = NetworkManager::Instance(App());
    // Player 4 may announce joining or leaving for 4, and the master may do so for anyone. Without
    // a network manager the master exception does not apply.
    if (!NamesItsSender(e, *actor) && !(net && net->IsFromMaster(e))) {
        App().GetLog().Error(engine::Format("Dropped a flag game join of player {0} sent by player {1}.",
                                            *actor, e.senderActor));
        return;
    }
    *isJoin ? AddPlayer(*actor) : RemovePlayer(*actor);
}

void FlagGameManager::Update(float dt) {
    FlagGameMarker* marker = FlagGameMarker::Instance(App());
    if (_isGameActive) {
        _gameTimer += dt;
        // With no marker the duration is 0, so an active match ends on the next update.
        const float duration = marker ? marker->GameDuration() : 0.0f;
        if (_gameTimer >= duration) {
            // The last frame usually overshoots; a clock at 120.01 of 120 seconds is set back to
            // 120 before the match is ended.
            _gameTimer = duration;
            EndGame();
        }
        return;
    }
    // A master that runs no match ends the marker's match.
    if (marker && marker->State() == GameState::Started && IsMasterOrOffline()) {
        EndGame();
    }
}

void FlagGameManager::LateUpdate(float dt) {
    if (!_isGameActive) {
        return;
    }
    // StartGame and SetGameStarted set this timer to 0, so the first pass draws the panel at once
    // and later ones wait a full period. UpdatePlayerResult also redraws it in between.
    _uiUpdateTimer -= dt;
    if (_uiUpdateTimer <= 0) {
        _uiUpdateTimer = _uiUpdatePeriodSec;
        ShowGamePanel();
    }
}

void FlagGameManager::ShowGamePanel() {
    if (FlagGameMarker* marker = FlagGameMarker::Instance(App())) {
        // The marker's panel is refreshed whether or not the local player takes part; the menu's
        // panel below is for participants.
        marker->ShowGamePanel();
    }
    if (!IsLocalPlayerInGame()) {
        return;
    }
    GameManager* menu = GameManager::Instance(App());
    NetworkManager* net = NetworkManager::Instance(App());
    if (menu && net) {
        menu->ShowFlagGamePanel(_gameTimer, _sortedResults, net->RoomPlayers());
    }
}

void FlagGameManager::HideGamePanel() {
    if (GameManager* menu = GameManager::Instance(App())) {
        menu->HideFlagGamePanel();
    }
}

void FlagGameManager::CmdSpawnFlag() {
    // The place is drawn at random, so one client has to choose it for all.
    if (!IsMasterOrOffline()) {
        return;
    }
    FlagGameMarker* marker = FlagGameMarker::Instance(App());
    if (!marker) {
        return;
    }
    // A point inside the unit circle, so that every direction is as likely.
    glm::vec2 d{0.0f};
    // Starting from zero forces a first draw. Points outside the circle are drawn again, as are
    // points so near the centre that normalizing would divide by almost nothing. (0.9, 0.9) has
    // squared length 1.62 and is rejected; (0.3, 0.4) has 0.25 and becomes (0.6, 0.8).
    while (glm::dot(d, d) < 1e-6f || glm::dot(d, d) > 1.0f) {
        d = {App().Rng().Range(-1.0f, 1.0f), App().Rng().Range(-1.0f, 1.0f)};
    }
    d = glm::normalize(d);
    const float radius = marker->FlagSpawnRadius();
    // The flag lands on the circle's edge, one unit above the marker. With radius 10, the
    // direction (0.6, 0.8) gives the offset (6, 1, 8).
    const glm::vec3 position =
        marker->GetTransform().Position() + glm::vec3(d.x * radius, 1.0f, d.y * radius);
    FlagGameController* local = LocalController();
    NetworkView* view = local ? local->View() : nullptr;
    if (view && view->IsNetworked()) {
        // The target includes this client, so the flag is not also created directly here. The
        // handler sits on the local avatar's controller and leads back to RpcSpawnFlag.
        view->Rpc("RpcSpawnFlag", RpcTarget::All, MakeRpcArgs(position));
    } else {
        RpcSpawnFlag(position);
    }
}

void FlagGameManager::RpcSpawnFlag(const glm::vec3& position) {
    CreateFlag(position);
}

Flag* FlagGameManager::CreateFlag(const glm::vec3& position) {
    // The previous flag goes first, so this manager holds at most one at a time.
    DestroyFlag();
    engine::GameObject* flag = App().Instantiate(_flagTemplate, position, glm::quat(1, 0, 0, 0));
    // The object is remembered even when it has no Flag component, so that DestroyFlag can still
    // remove it. The caller gets null in that case.
    _flag = flag;
    Flag* component = flag ? flag->GetComponent<Flag>() : nullptr;
    if (component) {
        Flag::SetInstance(App(), component);
    }
    return component;
}

void FlagGameManager::DestroyFlag() {
    if (engine::GameObject* flag = _flag.Get()) {
        if (Flag* component = flag->GetComponent<Flag>()) {
            // The service entry is withdrawn before the object is destroyed, so a later lookup
            // does not return a flag on its way out.
            App().Services().Clear<Flag>(component);
        }
        App().Destroy(*flag);
    }
    _flag = nullptr;
}

void FlagGameManager::EndGame() {
    // The final panel needs the standings, so they are copied before the list is cleared below.
    const std::vector<PlayerResult> results = _sortedResults;
    // From here on UpdatePlayerResult ignores reports, so the standings can no longer change
    // through it.
    _isGameActive = false;
    // Participation is read from the list, so it has to be settled before the list is emptied.
    const bool wasParticipant = IsLocalPlayerInGame();
    if (FlagGameMarker* marker = FlagGameMarker::Instance(App())) {
        marker->EndGame();
    }
    if (wasParticipant) {
        if (FlagGameController* controller = LocalController()) {
            controller->CmdStartGame(false);
        }
        if (GameManager* menu = GameManager::Instance(App())) {
            menu->ShowFlagFinalPanel(results);
        }
    }
    _sortedResults.clear();
    HideGamePanel();
    // The flag goes last, after the local controller has left the match and stopped carrying it.
    DestroyFlag();
}

}  // namespace game
