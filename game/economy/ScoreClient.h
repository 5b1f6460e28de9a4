#pragma once

#include <string>

#include "engine/scene/GameObject.h"

namespace game {

// On the avatar: the local player's touch of the live score item hides it here at once and tells the
// room; the money comes when the master client has taken this player as the item's collector.
class ScoreClient : public engine::Component {
public:
    // "scoreItemTag" ("Score"): the tag of the score items' colliders.
    void Configure(const nlohmann::json& properties) override;

protected:
    void OnTriggerEnter(engine::Collider& other) override;

private:
    std::string _scoreItemTag = "Score";
};

}  // namespace game
