/*
 * Keeps a list of speakers and a list of text lines in the same order, rebuilding all lines when a
 * speaker is added or removed or "Jump" is pressed. The component offers itself as a service from
 * Awake to OnDestroy; VoiceView adds speakers through it and SpeakerOverseer removes them. The
 * speakers are not owned, so each must leave the list before it dies.
 */
#include "game/social/SpeakerManager.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "engine/input/InputState.h"
#include "engine/scene/Transform.h"
#include "game/net/NetworkManager.h"
#include "platform/voice/VoiceSpeaker.h"

namespace game {

SpeakerManager* SpeakerManager::Instance(engine::Application& app) {
    return app.Services().Get<SpeakerManager>();
}

void SpeakerManager::Awake() {
    App().Services().Set<SpeakerManager>(this);
}

void SpeakerManager::OnDestroy() {
    App().Services().Clear<SpeakerManager>(this);
}

void SpeakerManager::Update(float) {
    if (engine::InputState::Of(App()).GetButtonDown("Jump")) {
        UpdateSpeakersInfo();
    }
}

void SpeakerManager::AddSpeaker(platform::VoiceSpeaker& speaker) {
    if (std::find(_speakers.begin(), _speakers.end(), &speaker) != _speakers.end()) {
        return;
    }
    _speakers.push_back(&speaker);
    UpdateSpeakersInfo();
}

void SpeakerManager::RemoveSpeaker(platform::VoiceSpeaker& speaker) {
    // std::erase returns how many entries went, so an unknown speaker causes no rebuild.
    if (std::erase(_speakers, &speaker) > 0) {
        UpdateSpeakersInfo();
    }
}

std::string SpeakerManager::InfoOf(platform::VoiceSpeaker& speaker) const {
    const auto& children = speaker.GetTransform().Children();
    // The name is that of the first child's object, not the speaker's own.
    const std::string name = children.empty() ? "" : children.front()->Owner().Name();
    // Both placeholders stay for a speaker without an actor: a first child "Head" gives
    // "Head___Link: False__NoName__-666" when IsLinked is false. An actor not found in the room
    // shows its number beside "NoName".
    std::string nickName = "NoName";
    int actor = -666;
    if (const auto linked = speaker.LinkedActor()) {
        actor = *linked;
        if (NetworkManager* net = NetworkManager::Instance(App())) {
            for (const PlayerRef& player : net->RoomPlayers()) {
                if (player->actorNumber == actor) {
                    nickName = player->nickName;
                }
            }
        }
    }
    return engine::Format("{0}___Link: {1}__{2}__{3}", name, speaker.IsLinked() ? "True" : "False", nickName,
                          actor);
}

void SpeakerManager::UpdateSpeakersInfo() {
    _speakersInfo.clear();
    for (platform::VoiceSpeaker* speaker : _speakers) {
        _speakersInfo.push_back(InfoOf(*speaker));
    }
}

}  // namespace game
