#pragma once

namespace engine {
class Application;
}

namespace bots {

// How a bot speaks: now and then it holds the voice button for a few seconds, as a player would,
// and its generated voice goes out to the room.
class VoiceHabit {
public:
    static constexpr float MinPause = 15.0f;  // seconds between two talks
    static constexpr float MaxPause = 45.0f;
    static constexpr float MinTalk = 2.0f;  // seconds of one talk
    static constexpr float MaxTalk = 6.0f;

    void Step(engine::Application& app, float dt);

private:
    float _untilNext = MinPause;  // seconds until the next talk starts, or until this one ends
    bool _talking = false;
};

}  // namespace bots
