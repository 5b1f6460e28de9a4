#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"
#include "game/activities/PortalState.h"
#include "game/net/IPortalEntry.h"
#include "game/net/NetworkManager.h"

namespace game {

class PortalBase;

// Runs one portal's state machine and keeps it in step across the room. The master opens the portal on
// the room's schedule and picks its destination; the first player whose acceptance the room hears
// travels at once, the others who accept follow after the delay. Every client runs its own timers.
//
// Template properties: "portalMsgOffset" (0 to 2), "portalView" (path below this object of the
// view), "spawnDelay", "lifeTime", "initialDelayTime" (seconds).
class PortalController : public engine::Component, public IPortalEntry {
public:
    static constexpr float AppearanceWindow = 5.0f;  // seconds after each multiple of the spawn delay
    static constexpr std::uint8_t MaxMsgOffset = 2;

    void Configure(const nlohmann::json& properties) override;

    void OnEnterPortal() override;
    void OnPortalAccepted();  // the dialog's accept button

    PortalState State() const { return _state; }
    int LocationId() const { return _locationId; }  // the destination's scene index
    float LifeLeft() const { return TimerLife; }
    float DelayLeft() const { return _delayTimer; }
    int InitiatorNumber() const { return _initiatorNumber; }
    bool IsPlayerIn() const { return _isPlayerIn; }
    std::uint8_t MsgOffset() const { return _portalMsgOffset; }
    PortalBase* View() const { return _portalView.Get(); }
    const engine::DateTime& RoomStartTime() const { return _roomStartTime; }

    // Seconds from dateTime to the client's current local time.
    float GetLastSeconds(const engine::DateTime& dateTime) const;

protected:
    void Awake() override;
    void OnEnable() override;  // room events, entering players and the view's two events
    void OnDisable() override;
    void Update(float dt) override;

    virtual int GetRandomLocationIndex();
    virtual void ShowStatusIcon();

    float TimerLife = 0.0f;  // seconds before the portal closes

private:
    bool IsMaster() const;
    void ReceiveEvent(const RoomEvent& e);
    void ReceiveRoomStartTime(const RoomEvent& e);
    void ReceiveInitiatorMessage(const RoomEvent& e);
    void ReceiveStartMessage(const RoomEvent& e);
    void ReceiveAlreadyOpenedMessage(const RoomEvent& e);
    void LogParseError(const std::string& error);
    void OnPlayerEntered(const RoomPlayer& player);
    void CheckSchedule();
    void ShowPortal(float timeRemains);
    void OnPortalShown();
    void OnPortalClosed();
    void WaitForInitiator();
    void OnPortalInitiated(float delayRemains);
    void WaitForDelay(float delayRemains);
    void Ready();
    void DoJoinLocation();
    void ShowWaitingPanel();
    void End();

    std::uint8_t _portalMsgOffset = 0;
    std::string _portalViewPath = "View";
    engine::Ref<PortalBase> _portalView;
    float _spawnDelay = 120.0f;
    float _lifeTime = 30.0f;
    float _initialDelayTime = 10.0f;
    std::vector<int> _locationsPull{1, 2, 3, 4, 5, 6, 7, 8};
    int _locationId = 0;
    int _initiatorNumber = -1;
    PortalState _state = PortalState::Closed;
    bool _isPlayerIn = false;  // the local player accepted and wants to travel
    float _delayTimer = 0.0f;  // seconds left before followers may travel; only in WaitingDelay
    // The anchor of the appearance schedule: the room's start time, then the master's last opening.
    engine::DateTime _roomStartTime;
    bool _isWaitingShown = false;  // the travel effect was shown; once per controller
    engine::Connection _eventReceived;
    engine::Connection _playerEntered;
    engine::Connection _viewOpened;
    engine::Connection _viewClosed;
};

}  // namespace game
