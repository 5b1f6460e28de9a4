#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/activities/GameState.h"
#include "game/net/RoomEvent.h"

namespace game {

class Flag;
class FlagGameController;

// One flag match of the location: the participants and their flag times, the match clock, the flag,
// joining and leaving during the match and its end. Every client of the room runs the match; only the
// participants get the game panel, the final panel and the rewards. The start marker decides when a
// match starts and ends.
class FlagGameManager : public engine::Component {
public:
    static FlagGameManager* Instance(engine::Application& app);

    void Configure(const nlohmann::json& properties) override;  // "flagTemplate", "uiUpdatePeriodSec"

    void StartGame(const std::vector<int>& players);
    // A client that entered the room during a match rebuilds it; flagTime runs beside actors.
    void SetGameStarted(float gameTime, const std::vector<int>& actors, const std::vector<float>& flagTime,
                        int flagOwner);
    void OnLocalPlayerJoined(int actorNumber);
    void AddPlayer(int actorNumber);     // does not re-sort
    void RemovePlayer(int actorNumber);  // does not re-sort
    // Ignored while no match is active.
    void UpdatePlayerResult(int actorNumber, float flagTime);
    void SendUpdateResultsMsg(int actorNumber, float newFlagTime);
    void SendJoinMsg(int actorNumber, bool isJoin);
    void ShowGamePanel();
    void HideGamePanel();
    void CmdSpawnFlag();  // master client only
    void RpcSpawnFlag(const glm::vec3& position);
    void DestroyFlag();
    void EndGame();
    // Largest flag time first, ties in their previous order; while nobody has carried the flag the
    // local player's line comes first.
    void SortResultsList();

    bool IsLocalPlayerInGame() const;
    int LocalPlayer() const;
    bool IsGameActive() const { return _isGameActive; }
    float GameTimer() const { return _gameTimer; }
    const std::vector<PlayerResult>& Results() const { return _sortedResults; }

    // (flag owner's actor number or -1, the flag, the participants): a rebuilt match, for the avatars.
    engine::Event<int, Flag*, const std::vector<int>&> SetGameStartedEvent;

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update(float dt) override;
    void LateUpdate(float dt) override;

private:
    void ReceiveEvent(const RoomEvent& e);
    void ReceiveUpdateResultMessage(const RoomEvent& e);
    void ReceivePlayerJoinMessage(const RoomEvent& e);
    FlagGameController* LocalController() const;
    bool IsMasterOrOffline() const;
    Flag* CreateFlag(const glm::vec3& position);

    std::string _flagTemplate = "Flag";
    float _uiUpdatePeriodSec = 0.5f;
    std::vector<PlayerResult> _sortedResults;
    float _gameTimer = 0.0f;  // seconds since the match started
    bool _isGameActive = false;
    float _uiUpdateTimer = 0.0f;  // seconds to the next refresh of the game panel
    engine::Ref<engine::GameObject> _flag;
    engine::Connection _eventReceived;
};

}  // namespace game
