/*
 * Hides and silences avatars when either side has blocked the other. The local player's blocks are
 * in BlockList by user id, while blocks made by others arrive as room notices and are kept in
 * _blockedBy by actor number. Changes to either set _dirty, and Update then applies the result to
 * models, overhead canvases and voices. Enabling subscribes to the room events and informs blocked
 * members already present.
 */
#include "game/social/BlockController.h"

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "game/net/EventCodes.h"
#include "game/net/NetworkView.h"
#include "game/net/PlayerManager.h"
#include "game/social/BlockList.h"
#include "game/social/LocalCanvas.h"
#include "game/ui/GameManager.h"

namespace game {

namespace {
// Room events and avatars carry actor numbers but the block list needs user ids, so this bridges
// the two. It gives null outside a room or when no member has the number.
PlayerRef MemberOf(engine::Application& app, int actorNumber) {
    NetworkManager* net = NetworkManager::Instance(app);
    if (!net || !net->InRoom()) {
        return nullptr;
    }
    for (const PlayerRef& p : net->RoomPlayers()) {
        if (p->actorNumber == actorNumber) {
            return p;
        }
    }
    return nullptr;
}
}  // namespace

BlockController* BlockController::Instance(engine::Application& app) {
    return app.Services().Get<BlockController>();
}

bool BlockController::Hides(engine::Application& app, int actorNumber) {
    // Checked first because it needs just the actor number. Without a controller the answer still
    // comes from the local block list.
    if (BlockController* self = Instance(app); self && self->IsBlockedBy(actorNumber)) {
        return true;
    }
    const PlayerRef member = MemberOf(app, actorNumber);
    return member && BlockList::Of(app).IsBlocked(member->userId);
}

void BlockController::Awake() {
    App().Services().Set<BlockController>(this);
}

void BlockController::OnDestroy() {
    App().Services().Clear<BlockController>(this);
}

void BlockController::OnEnable() {
    _connections.push_back(BlockList::Of(App()).ChangedEvent.Subscribe([this] { _dirty = true; }));
    NetworkManager* net = NetworkManager::Instance(App());
    if (!net) {
        return;
    }
    _connections.push_back(net->EventReceived.Subscribe([this](const RoomEvent& e) { ReceiveEvent(e); }));
    _connections.push_back(net->PlayerEnteredRoomEvent.Subscribe([this](const RoomPlayer& p) {
        // A newcomer wasn't there when the block was made, so the notice is sent again on
        // entering.
        if (BlockList::Of(App()).IsBlocked(p.userId)) {
            SendNotice(p.actorNumber, true);
        }
        _dirty = true;
    }));
    _connections.push_back(net->PlayerLeftRoomEvent.Subscribe([this](const RoomPlayer& p) {
        // Both sets are keyed by actor number, which means something just while that member is in
        // the room, so leaving drops the entries.
        _blockedBy.erase(p.actorNumber);
        _silenced.erase(p.actorNumber);
    }));
    // The entering handler doesn't cover members who were in the room before this component was
    // enabled.
    NoticeEveryBlockedMember();
}

void BlockController::OnDisable() {
    _connections.clear();
}

bool BlockController::IsBlocked(int actorNumber) {
    const PlayerRef member = MemberOf(App(), actorNumber);
    return member && BlockList::Of(App()).IsBlocked(member->userId);
}

void BlockController::BlockPlayer(int actorNumber) {
    // A player outside the current room can't be resolved to a user id, so nothing is stored or
    // sent for them.
    if (const PlayerRef member = MemberOf(App(), actorNumber)) {
        BlockList::Of(App()).Block(member->userId);
        SendNotice(actorNumber, true);
    }
}

void BlockController::UnblockPlayer(int actorNumber) {
    if (const PlayerRef member = MemberOf(App(), actorNumber)) {
        BlockList::Of(App()).Unblock(member->userId);
        SendNotice(actorNumber, false);
    }
}

void BlockController::SendNotice(int actorNumber, bool blocked) {
    if (NetworkManager* net = NetworkManager::Instance(App())) {
        // Addressed to the one player concerned, not the whole room. The content is an array with
        // a single bool, which ReceiveEvent reads at index 0, so both must change together.
        net->RaiseEvent(BLOCK_NOTICE_MSG_CODE, std::vector<int>{actorNumber},
                        EventContent(mp::protocol::ValueArray{EventContent(blocked)}));
    }
}

void BlockController::NoticeEveryBlockedMember() {
    NetworkManager* net = NetworkManager::Instance(App());
    if (!net || !net->InRoom()) {
        return;
    }
    for (const PlayerRef& p : net->RoomPlayers()) {
        if (p->actorNumber != net->LocalActorNumber() && BlockList::Of(App()).IsBlocked(p->userId)) {
            SendNotice(p->actorNumber, true);
        }
    }
}

void BlockController::ReceiveEvent(const RoomEvent& e) {
    if (e.code != BLOCK_NOTICE_MSG_CODE) {
        return;
    }
    PayloadReader reader(e.content);
    const auto blocked = reader.Bool(0);
    // An unreadable notice is logged and leaves the earlier block state as it was; blocked is
    // dereferenced only after this check.
    if (reader.Failed()) {
        App().GetLog().Error(engine::Format("Can't parse block message. Error: {0}", reader.Error()));
        return;
    }
    if (*blocked) {
        // The sender is the one who blocks, so its actor number is the key; a later notice with
        // false removes it.
        _blockedBy.insert(e.senderActor);
    } else {
        _blockedBy.erase(e.senderActor);
    }
    _dirty = true;
}

void BlockController::Update(float dt) {
    _recheckTimer -= dt;
    // A change is applied on the next update, and several changes before it cost one pass.
    // Otherwise a pass runs when the timer runs out, and each pass restarts the full interval.
    if (!_dirty && _recheckTimer > 0) {
        return;
    }
    _dirty = false;
    _recheckTimer = RecheckInterval;
    ApplyVisibility();
}

// Avatars are rebuilt when their owner changes character, so the look is applied again now and then.
void BlockController::ApplyVisibility() {
    for (PlayerManager* avatar : App().FindObjectsOfType<PlayerManager>()) {
        NetworkView* view = avatar->View();
        // The local player's own avatar is never hidden, and without a view there is no owner to
        // check.
        if (!view || avatar->IsMine()) {
            continue;
        }
        // Worked out afresh on each pass, so an avatar comes back once neither side blocks the
        // other.
        const bool shown = !Hides(App(), view->OwnerActor());
        SilenceVoice(view->OwnerActor(), !shown);
        // Comparing first avoids switching the model on or off again when nothing has changed. The
        // model may be absent, and voice and canvas are still handled.
        if (engine::GameObject* model = avatar->CharModel(); model && model->ActiveSelf() != shown) {
            model->SetActive(shown);
        }
        LocalCanvas* canvas = avatar->WorldCanvas();
        // The overhead canvas is switched separately from the character model, so hiding one
        // doesn't rely on the other.
        engine::Transform* overhead = canvas ? canvas->CanvasTransform() : nullptr;
        if (overhead && overhead->Owner().ActiveSelf() != shown) {
            overhead->Owner().SetActive(shown);
        }
    }
}

// The voice goes with the avatar; a mute the player set by hand stays when the block ends.
void BlockController::SilenceVoice(int actorNumber, bool silence) {
    GameManager* menu = GameManager::Instance(App());
    if (!menu) {
        return;
    }
    // Records just the mutes made here. If the player muted actor 7 by hand before the block, 7
    // isn't added to _silenced, so ending the block finds nothing to erase and the mute stays.
    // Later passes find the actor already banned and do nothing.
    if (silence && !menu->IsPlayerBanned(actorNumber)) {
        menu->BanPlayer(actorNumber);
        _silenced.insert(actorNumber);
    } else if (!silence && _silenced.erase(actorNumber) > 0) {
        menu->UnbanPlayer(actorNumber);
    }
}

}  // namespace game
