#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/net/RpcArgs.h"

namespace game {

class CharAnimController;
class Flag;
class GuideArrow;
class NetworkView;
class PlayerManager;

// The flag game on one avatar, on every client: whether its owner plays the running match, carries
// the flag, and for how long. Carrying changes hands by remote calls on the avatar's view, each sent by
// the avatar's owner; the owner's client measures and reports the flag time.
class FlagGameController : public engine::Component {
public:
    // "flagHolderTag", "resultUpdateTimeSec", "captureImmuneTime" (seconds)
    void Configure(const nlohmann::json& properties) override;

    // Owner only: joins (true) or leaves (false) the match, on every client.
    void CmdStartGame(bool start);
    // A client that entered the room during a match marks who plays and who carries the flag.
    void OnSetGameStarted(int flagOwnerActorNumber, Flag* flag, const std::vector<int>& actorsInGame);
    // Owner only: this avatar carries the flag from now; lastCarrier lost it to it (-1: it lay free).
    void CmdCaptureFlag(int lastCarrier = -1);
    void CmdLooseFlag();  // owner only
    void RpcStartGame(bool start);
    void RpcCaptureFlag(int lastCarrier);
    void RpcLooseFlag();
    // Owner only: records and reports this player's flag time.
    void SendResults();
    bool CanTakeFlag(int takerActorNumber) const { return takerActorNumber != _lastCarrier; }
    // The first object of the avatar's tree, depth first, with the tag; the avatar itself when none.
    engine::Transform& FindFlagHolder(const std::string& holderTag);

    bool IsMine();
    int OwnerActorNumber();
    bool IsInGame() const { return _isGame; }
    bool HasFlag() const { return _hasFlag; }
    float GameTime() const { return _inGameTime; }
    float FlagTime() const { return _flagTime; }
    int LastCarrier() const { return _lastCarrier; }
    float CaptureImmuneTime() const { return _captureImmuneTime; }

    PlayerManager* Player();
    NetworkView* View();
    CharAnimController* Anim();
    GuideArrow* Arrow();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update(float dt) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void SendToOthers(const char* method, const RpcArgs& args);
    void UpdateArrow();
    void LoseToTaker(int lastCarrier);
    static FlagGameController* InMatch(engine::GameObject& object);

    std::string _flagHolderTag = "Flag";
    float _resultUpdateTimeSec = 1.0f;
    float _captureImmuneTime = 2.0f;
    PlayerManager* _player = nullptr;
    NetworkView* _pv = nullptr;
    CharAnimController* _animController = nullptr;
    GuideArrow* _arrow = nullptr;
    bool _isGame = false;
    bool _hasFlag = false;
    int _lastCarrier = -1;      // whom this avatar took the flag from, while the immunity lasts
    float _immuneTimer = 0.0f;  // seconds left of that immunity
    float _inGameTime = 0.0f;   // seconds since this avatar joined the match
    float _flagTime = 0.0f;     // seconds carried in this match
    bool _isArrowSet = false;   // the arrow points at the flag
    engine::Ref<engine::Transform> _flagTransform;  // the flag the arrow points at
    float _resultUpdateTimer = 0.0f;                // seconds to the next report while carrying
    engine::Connection _setGameStarted;
};

}  // namespace game
