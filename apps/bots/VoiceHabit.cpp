/*
 * Flips the voice button each time a countdown runs out, then draws the next span from the talk or
 * pause range.
 */
#include "VoiceHabit.h"

#include "engine/app/Application.h"
#include "engine/input/InputState.h"

namespace bots {

void VoiceHabit::Step(engine::Application& app, float dt) {
    if ((_untilNext -= dt) > 0) {
        return;
    }
    _talking = !_talking;
    engine::InputState::Of(app).SetButton("Voice", _talking);
    _untilNext = _talking ? app.Rng().Range(MinTalk, MaxTalk) : app.Rng().Range(MinPause, MaxPause);
}

}  // namespace bots
