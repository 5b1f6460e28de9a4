#pragma once

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "game/net/NetworkManager.h"

namespace game {

class CinemaChair;

// Keeps the occupancy of the hall's chairs in step across the room. A chair's index in _chairs is its
// number in the room events, so every client lists the same chairs in the same order. The master
// tells newcomers who sits where and, once a minute, frees the chairs of players who have left.
//
// Template property: "chairs" (path below this object whose children, in order, are the chairs).
class CinemaChairsManager : public engine::Component {
public:
    static constexpr float CHECK_TIME = 60.0f;  // seconds between the master's checks

    static CinemaChairsManager* Instance(engine::Application& app);

    void Configure(const nlohmann::json& properties) override;

    void OnChairOccupied(CinemaChair& chair, int actorNumber);
    void OnChairReleased(CinemaChair& chair);
    void SendInitialMessage(int targetPlayer);
    void SendChairStateMessage(int index, int actorNumber);
    void SetAllChairs(const std::vector<std::int32_t>& states);
    void SetChairOccupied(int index, int actorNumber);
    void SetChairAvailable(int index);
    bool GetChairIndex(const CinemaChair& chair, int& index) const;
    void CheckChairs();

    const std::vector<engine::Ref<CinemaChair>>& Chairs() const { return _chairs; }
    CinemaChair* ChairInUse() const { return _chairInUse.Get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate(float dt) override;

private:
    void ReceiveEvent(const RoomEvent& e);
    void ReceiveInitialMessage(const RoomEvent& e);
    void ReceiveChairStateMessage(const RoomEvent& e);
    void OnPlayerEntered(const RoomPlayer& player);
    CinemaChair* ChairAt(int index) const;

    std::string _chairsPath = "Chairs";
    std::vector<engine::Ref<CinemaChair>> _chairs;
    engine::Ref<CinemaChair> _chairInUse;  // where the local player sits
    float _checkTimer = CHECK_TIME;
    std::vector<std::int32_t> _states;  // scratch for message 50
    engine::Connection _eventReceived;
    engine::Connection _playerEntered;
};

}  // namespace game
