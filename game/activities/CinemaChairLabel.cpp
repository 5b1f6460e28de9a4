/*
 * Keeps a chair's name text and cushion colour in step with the actor number the chair records.
 * Awake finds the chair, the text and the cushion once; LateUpdate then polls the chair and
 * repaints only on a change.
 */
#include "game/activities/CinemaChairLabel.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Property.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiProperties.h"
#include "game/activities/CinemaChair.h"
#include "game/net/NetworkManager.h"

namespace game {

void CinemaChairLabel::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"cushion", _cushionPath},
                               {"takenColor", _takenColor, engine::ReadColor},
                               {"freeColor", _freeColor, engine::ReadColor}});
}

void CinemaChairLabel::Awake() {
    // The chair is searched upwards from the label, the cushion downwards from the chair. Any of
    // the three may stay empty, so LateUpdate checks each before use.
    _chair = Object().GetComponentInParent<CinemaChair>();
    _text = Object().GetComponent<engine::Text>();
    if (CinemaChair* chair = _chair.Get()) {
        if (engine::GameObject* cushion = chair->Object().FindChild(_cushionPath)) {
            _cushion = cushion->GetComponent<engine::MeshRenderer>();
        }
    }
}

std::string CinemaChairLabel::SitterName(int actorNumber) {
    NetworkManager* net = NetworkManager::Instance(App());
    // The player's own name would hang over the seated player's view of the screen: only the others'.
    if (!net || !net->InRoom() || actorNumber == net->LocalActorNumber()) {
        return std::string();
    }
    for (const PlayerRef& player : net->RoomPlayers()) {
        if (player->actorNumber == actorNumber) {
            return player->nickName;
        }
    }
    // The actor number is not among the room's players, so a placeholder marks the seat as taken.
    return "?";
}

void CinemaChairLabel::LateUpdate(float) {
    const CinemaChair* chair = _chair.Get();
    // _shownActor starts at -2, which differs from a free chair's -1, so the first pass paints
    // free chairs too.
    if (!chair || chair->ActorNumber() == _shownActor) {
        return;
    }
    _shownActor = chair->ActorNumber();
    if (engine::Text* text = _text.Get()) {
        text->text = _shownActor < 0 ? std::string() : SitterName(_shownActor);
    }
    if (engine::MeshRenderer* cushion = _cushion.Get()) {
        cushion->color = _shownActor < 0 ? _freeColor : _takenColor;
    }
}

}  // namespace game
