#include "game/activities/CinemaChair.h"

#include "engine/app/Application.h"
#include "game/activities/CinemaChairsManager.h"
#include "game/core/Linker.h"
#include "game/net/NetworkManager.h"
#include "game/net/PlayerManager.h"
#include "game/ui/GameManager.h"

namespace game {

namespace {
int LocalActor(engine::Application& app) {
    const NetworkManager* net = NetworkManager::Instance(app);
    return net && net->InRoom() ? net->LocalActorNumber() : 1;  // offline the chair records actor 1
}
}  // namespace

CinemaChairsManager* CinemaChair::Manager() const {
    return CinemaChairsManager::Instance(App());
}

void CinemaChair::SetOccupied(int actorNumber) {
    _currentActorNumber = actorNumber;
    IsAvailable = false;
    _isOccupied = true;
}

void CinemaChair::SetAvailable() {
    _currentActorNumber = -1;
    IsAvailable = true;
    _isOccupied = false;
}

engine::Transform* CinemaChair::GetSeatPoint(float charHeight) const {
    const auto& points = GetTransform().Children();
    const std::size_t index = charHeight < MAX_SHORT_HEIGHT ? 2 : (charHeight < MAX_NORM_HEIGHT ? 0 : 1);
    return index < points.size() ? points[index] : nullptr;
}

glm::vec3 CinemaChair::GetStandPoint() const {
    return GetTransform().Position() - glm::vec3(StandOffset, 0.0f, 0.0f);
}

void CinemaChair::OnInteraction() {
    InteractablePlace::OnInteraction();
    // The seat is the local player's by where it sat, not by the chair's actor: when two sat at once,
    // the other's message may have renamed the chair, and the player must still be able to stand.
    const CinemaChairsManager* manager = Manager();
    const bool seatedHere =
        manager ? manager->ChairInUse() == this : _currentActorNumber == LocalActor(App());
    if (seatedHere) {
        OnPlayerLeft();
    } else if (!_isOccupied) {
        OnPlayerSeat();
    }
    // Taken by someone else while the local player stood here: the press does nothing to their seat.
}

void CinemaChair::OnPlayerSeat() {
    const int actor = LocalActor(App());
    // Unavailable before the avatar is placed: seating disables its colliders, and the exit that fires
    // then must not count as the player leaving the chair.
    SetOccupied(actor);
    if (CinemaChairsManager* manager = Manager()) {
        manager->OnChairOccupied(*this, actor);
    }
    if (GameManager* menu = GameManager::Instance(App())) {
        menu->HideActionButton();
        menu->ShowBoostButtons(true);
    }
    const Linker* linker = Linker::Instance(App());
    PlayerManager* player = linker ? linker->Player<PlayerManager>() : nullptr;
    if (!player) {
        return;
    }
    if (engine::Transform* seat = GetSeatPoint(player->GetCharHeight())) {
        player->CmdSeat(seat->Position(), seat->Rotation());
    }
}

void CinemaChair::OnPlayerLeft() {
    SetAvailable();
    if (CinemaChairsManager* manager = Manager()) {
        manager->OnChairReleased(*this);
    }
    if (GameManager* menu = GameManager::Instance(App())) {
        menu->ShowBoostButtons(false);
    }
    // The avatar is put down beside the chair, outside its volume; the next walk in offers it again.
    IsPlayerIn = false;
    const Linker* linker = Linker::Instance(App());
    if (PlayerManager* player = linker ? linker->Player<PlayerManager>() : nullptr) {
        player->CmdStandUp(GetStandPoint());
    }
}

}  // namespace game
