#pragma once

#include "engine/scene/Component.h"

namespace platform {
class VoiceSpeaker;
}

namespace game {

// Ties the speaker on a remote player's avatar to that player: the voice service plays the voice of
// the owner of the avatar's networked view on it, and lists it with the speaker manager. On the
// local player's own avatar it does nothing.
class VoiceView : public engine::Component {
public:
    platform::VoiceSpeaker* Speaker() const { return _speaker; }

protected:
    void Start() override;

private:
    platform::VoiceSpeaker* _speaker = nullptr;  // linked here; it unlinks itself when destroyed
};

}  // namespace game
