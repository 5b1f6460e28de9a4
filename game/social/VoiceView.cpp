/*
 * Links the speaker on this object to the actor who owns the nearest networked view, then lists it
 * with the speaker manager.
 */
#include "game/social/VoiceView.h"

#include "engine/scene/GameObject.h"
#include "game/net/NetworkView.h"
#include "game/social/SpeakerManager.h"
#include "game/world/Ownership.h"
#include "platform/voice/VoiceService.h"
#include "platform/voice/VoiceSpeaker.h"

namespace game {

void VoiceView::Start() {
    auto* speaker = Object().GetComponent<platform::VoiceSpeaker>();
    auto* view = Object().GetComponentInParent<NetworkView>();
    platform::VoiceService* voice = platform::VoiceService::Find(App());
    // In these cases Speaker() stays null.
    if (!speaker || !view || !voice || view->OwnerActor() == 0 || IsLocallyOwned(view->Object())) {
        return;
    }
    _speaker = speaker;
    // Linked before listing, because AddSpeaker builds the diagnostic line at once and reads the
    // linked actor.
    voice->LinkSpeaker(view->OwnerActor(), *speaker);
    if (SpeakerManager* manager = SpeakerManager::Instance(App())) {
        manager->AddSpeaker(*speaker);
    }
}

}  // namespace game
