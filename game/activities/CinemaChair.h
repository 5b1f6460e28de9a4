#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Transform.h"
#include "game/world/InteractablePlace.h"

namespace game {

class CinemaChairsManager;

// One chair of the cinema hall. The local player walks up and presses the action button to sit on
// the seat point for the avatar's height and presses it again (or jumps) to stand. A taken chair is
// not available, so nobody else is offered it. The chair's first three children are its seat points:
// for normal, tall and short avatars.
class CinemaChair : public InteractablePlace {
public:
    static constexpr float MAX_SHORT_HEIGHT = 1.5f;  // metres: below, the short seat point
    static constexpr float MAX_NORM_HEIGHT = 2.5f;   // below (and not short), the normal one; else tall
    static constexpr float StandOffset = 1.5f;       // metres along -x from the chair where a player stands

    bool IsOccupied() const { return _isOccupied; }
    int ActorNumber() const { return _currentActorNumber; }  // -1 when free

    void SetOccupied(int actorNumber);
    void SetAvailable();
    // The seat point for an avatar of that height; null when the chair lacks it.
    engine::Transform* GetSeatPoint(float charHeight) const;
    glm::vec3 GetStandPoint() const;

protected:
    void OnInteraction() override;

private:
    void OnPlayerSeat();
    void OnPlayerLeft();
    CinemaChairsManager* Manager() const;

    bool _isOccupied = false;
    int _currentActorNumber = -1;
};

}  // namespace game
