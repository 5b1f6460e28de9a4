/*
 * Turns mute events into playback control for one speaker. A mute stops playback at once; if the
 * speaker starts or plays a frame while muted, the handlers only raise a flag and the next Update
 * does the stopping. The subscriptions last from OnEnable to OnDisable, whereas the muted state is
 * kept across them.
 */
#include "game/social/SpeakerOverseer.h"

#include "engine/scene/GameObject.h"
#include "game/net/NetworkView.h"
#include "game/social/SpeakerManager.h"
#include "game/social/VoiceView.h"
#include "game/ui/GameManager.h"
#include "platform/voice/VoiceSpeaker.h"

namespace game {

platform::VoiceSpeaker* SpeakerOverseer::SpeakerComponent() {
    // Only a successful search is remembered; after a null result the next call searches again.
    // The two getters below work the same way.
    if (!_speaker) {
        _speaker = Object().GetComponent<platform::VoiceSpeaker>();
    }
    return _speaker;
}

VoiceView* SpeakerOverseer::VoiceViewComponent() {
    if (!_voiceView) {
        _voiceView = Object().GetComponent<VoiceView>();
    }
    return _voiceView;
}

NetworkView* SpeakerOverseer::View() {
    if (!_view) {
        _view = Object().GetComponentInParent<NetworkView>();
    }
    return _view;
}

int SpeakerOverseer::ActorNumber() {
    NetworkView* view = View();
    return view ? view->OwnerActor() : 0;
}

void SpeakerOverseer::OnEnable() {
    if (GameManager* menu = GameManager::Instance(App())) {
        _banned = menu->PlayerBannedEvent.Subscribe([this](int actor) { OnPlayerBanned(actor); });
        _unbanned = menu->PlayerUnbannedEvent.Subscribe([this](int actor) { OnPlayerUnbanned(actor); });
    }
    if (platform::VoiceSpeaker* speaker = SpeakerComponent()) {
        _started = speaker->PlaybackStarted.Subscribe([this] { OnStartPlayback(); });
        _frame = speaker->VoiceFramePlayed.Subscribe([this] { OnVoiceFrame(); });
    }
}

void SpeakerOverseer::OnDisable() {
    _banned.Disconnect();
    _unbanned.Disconnect();
    _started.Disconnect();
    _frame.Disconnect();
}

void SpeakerOverseer::OnPlayerBanned(int actorNumber) {
    // The event reaches the overseers of other avatars too: one for actor 3 is ignored where the
    // view's owner is 5.
    if (actorNumber != ActorNumber()) {
        return;
    }
    if (platform::VoiceSpeaker* speaker = SpeakerComponent(); speaker && speaker->IsPlaying()) {
        speaker->StopPlayback();
    }
    _isBanned = true;
}

void SpeakerOverseer::OnPlayerUnbanned(int actorNumber) {
    if (actorNumber != ActorNumber()) {
        return;
    }
    if (platform::VoiceSpeaker* speaker = SpeakerComponent()) {
        speaker->StartPlayback();
    }
    _isBanned = false;
    // Cleared after StartPlayback on purpose: if that call raises PlaybackStarted at once,
    // _isBanned is still true and OnStartPlayback sets the flag, which would make the next Update
    // stop the speaker again.
    _banFlag = false;
}

void SpeakerOverseer::OnStartPlayback() {
    if (_isBanned) {
        _banFlag = true;
    }
}

void SpeakerOverseer::OnVoiceFrame() {
    if (_isBanned) {
        _banFlag = true;
    }
}

void SpeakerOverseer::Update(float) {
    if (!_banFlag) {
        return;
    }
    // Lowered before stopping, so one request leads to one stop; a later frame raises it again
    // while the mute lasts.
    _banFlag = false;
    if (platform::VoiceSpeaker* speaker = SpeakerComponent()) {
        speaker->StopPlayback();
    }
}

void SpeakerOverseer::OnDestroy() {
    // The manager's list holds bare pointers, so the speaker is taken off it here, provided the
    // manager still exists.
    if (SpeakerManager* manager = SpeakerManager::Instance(App()); manager && SpeakerComponent()) {
        manager->RemoveSpeaker(*SpeakerComponent());
    }
}

}  // namespace game
