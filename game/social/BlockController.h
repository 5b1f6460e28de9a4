#pragma once

#include <set>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "game/net/NetworkManager.h"

namespace game {

// Keeps blocked players out of the local player's sight, both ways: a player the local player has
// blocked (BlockList, by user id) and a player who has blocked the local player (told by event 67)
// are hidden: avatar, title and emoji here, and their voice muted; chat lines, friend requests and
// money from them are dropped by their receivers through Hides. One per location scene.
class BlockController : public engine::Component {
public:
    static constexpr float RecheckInterval = 1.0f;  // seconds between looks for newly built avatars

    static BlockController* Instance(engine::Application& app);
    // Whether the room member with this actor number is hidden from the local player.
    static bool Hides(engine::Application& app, int actorNumber);

    bool IsBlocked(int actorNumber);  // by the local player
    bool IsBlockedBy(int actorNumber) const { return _blockedBy.contains(actorNumber); }
    void BlockPlayer(int actorNumber);
    void UnblockPlayer(int actorNumber);

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update(float dt) override;

private:
    void ReceiveEvent(const RoomEvent& e);
    void SendNotice(int actorNumber, bool blocked);
    void NoticeEveryBlockedMember();
    void ApplyVisibility();
    void SilenceVoice(int actorNumber, bool silence);

    std::set<int> _blockedBy;  // actors of this room who blocked the local player
    std::set<int> _silenced;   // actors whose voice the block muted (not a mute set by hand)
    bool _dirty = true;
    float _recheckTimer = 0;
    std::vector<engine::Connection> _connections;
};

}  // namespace game
