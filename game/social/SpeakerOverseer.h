#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace platform {
class VoiceSpeaker;
}

namespace game {

class NetworkView;
class VoiceView;

// Keeps a muted player's speaker silent: it stops the speaker when its player is muted, stops it
// again within a frame whenever the voice service starts it or plays a frame on it, and restarts it
// on unmute. Sits beside the speaker; its player is the owner of the avatar's networked view.
class SpeakerOverseer : public engine::Component {
public:
    void OnPlayerBanned(int actorNumber);
    void OnPlayerUnbanned(int actorNumber);
    void OnStartPlayback();
    void OnVoiceFrame();

    int ActorNumber();  // 0 while the object has no networked view
    platform::VoiceSpeaker* SpeakerComponent();
    VoiceView* VoiceViewComponent();
    NetworkView* View();
    bool IsBanned() const { return _isBanned; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update(float dt) override;
    void OnDestroy() override;

private:
    platform::VoiceSpeaker* _speaker = nullptr;  // found on first use
    VoiceView* _voiceView = nullptr;
    NetworkView* _view = nullptr;
    bool _isBanned = false;
    bool _banFlag = false;  // playback must be stopped at the next frame
    engine::Connection _banned;
    engine::Connection _unbanned;
    engine::Connection _started;
    engine::Connection _frame;
};

}  // namespace game
