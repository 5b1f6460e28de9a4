/*
 * Sends voice through a real ENet relay on the loopback interface and examines the samples the
 * listener's mixer puts out. EnetRoom starts the relay and three full game clients: one talks with
 * a generated tone, one listens, and one mutes the talker. Gather must succeed before anything is
 * spoken, because it brings them into one location and waits for the speakers to be linked. Speak
 * then holds the button while stepping everyone and returns the captured sound, which is checked
 * for pitch and gaps. For the loss test, the listener's transport is wrapped in one that drops
 * incoming voice frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Clock.h"
#include "engine/core/Device.h"
#include "engine/input/InputState.h"
#include "game/core/GameClient.h"
#include "game/net/NetworkManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/GameManager.h"
#include "multiplayer/client/EnetClientTransport.h"
#include "multiplayer/server/EnetRelayServer.h"
#include "platform/voice/VoiceService.h"
#include "platform/voice/VoiceSpeaker.h"
#include "support/AudioAnalysis.h"
#include "support/EnetPlayers.h"

namespace game {
namespace {

constexpr int Location = 3;

// Loses a share of the voice frames that arrive, as a poor network would; the rest passes.
class LossyVoiceTransport final : public mp::client::IClientTransport {
public:
    LossyVoiceTransport(std::unique_ptr<mp::client::IClientTransport> inner, double loss)
        : _inner(std::move(inner)), _loss(loss) {}
    bool Connect() override { return _inner->Connect(); }
    // Outgoing frames pass untouched; loss is applied to arrivals in Poll.
    bool Send(mp::protocol::Channel channel, std::span<const uint8_t> frame) override {
        return _inner->Send(channel, frame);
    }
    void Disconnect() override { _inner->Disconnect(); }
    void Flush() override { _inner->Flush(); }
    void Poll(std::vector<mp::client::TransportEvent>& out) override {
        const std::size_t from = out.size();
        _inner->Poll(out);
        std::erase_if(out, [&, index = std::size_t{0}](const mp::client::TransportEvent& e) mutable {
            return index++ >= from && e.channel == mp::protocol::Channel::Voice &&
                   std::bernoulli_distribution(_loss)(_random);
        });
    }

private:
    std::unique_ptr<mp::client::IClientTransport> _inner;
    double _loss;
    // The fixed seed gives the same sequence of draws in each run, though which frame meets which
    // draw still depends on when frames arrive.
    std::mt19937 _random{14};
};

struct EnetPlayer {
    EnetPlayer(const testsupport::LoopbackRelay& relay, const std::string& name, double loss = 0) {
        game::ClientOptions options = testsupport::EnetClientOptions(relay.dir, name, relay.Port());
        options.microphone.kind = platform::MicrophoneChoice::Kind::Tone;
        options.microphone.toneHz = 440;
        if (loss > 0) {
            // The capture copies the present factory before the assignment replaces it, so the new
            // factory calls the old one and not itself.
            options.makeTransport = [enet = options.makeTransport,
                                     loss]() -> std::unique_ptr<mp::client::IClientTransport> {
                return std::make_unique<LossyVoiceTransport>(enet(), loss);
            };
        }
        game = std::make_unique<GameClient>(std::move(options));
        game->Start();
    }
    engine::Application& App() { return game->App(); }
    NetworkManager& Net() { return *NetworkManager::Instance(App()); }
    int Actor() { return Net().LocalActorNumber(); }
    platform::VoiceService& Voice() { return *platform::VoiceService::Find(App()); }
    engine::AudioSystem& Audio() { return engine::AudioSystem::Of(App()); }
    // Only voice in the mix: no music, no sounds.
    void HearOnlyVoice() {
        SoundManager::Instance(App())->SetSoundVolume(0);
        SoundManager::Instance(App())->SetAnimSoundVolume(0);
    }
    std::unique_ptr<GameClient> game;
};

struct EnetRoom {
    // The order of the three is fixed, as Talker, Listener and Muter pick them by index. The loss
    // applies to the listener alone, so the talker's frames reach the relay complete.
    explicit EnetRoom(double listenerLoss = 0) {
        EXPECT_TRUE(relay.Running());
        players.push_back(std::make_unique<EnetPlayer>(relay, "talker"));
        players.push_back(std::make_unique<EnetPlayer>(relay, "listener", listenerLoss));
        players.push_back(std::make_unique<EnetPlayer>(relay, "muter"));
    }
    EnetPlayer& Talker() { return *players[0]; }
    EnetPlayer& Listener() { return *players[1]; }
    EnetPlayer& Muter() { return *players[2]; }

    // Frames keep to real time, so the relay's thread, which runs in real time, is judged as a network
    // would be even on a busy machine, where a frame of game time would otherwise pass in a millisecond.
    void Step() {
        for (auto& p : players) {
            p->game->Step(1.0f / 60.0f);
        }
        _nextFrame += std::chrono::microseconds(16'667);
        // Sleeps until the frame is due, but for at least a millisecond even when late, so that
        // the relay's thread gets a turn while the clients catch up.
        std::this_thread::sleep_until(
            std::max(_nextFrame, std::chrono::steady_clock::now() + std::chrono::milliseconds(1)));
        // Limits the backlog to 100 ms, about six frames. After a stall of 500 ms only the last
        // 100 are made up for, instead of thirty frames run in a burst.
        _nextFrame = std::max(_nextFrame, std::chrono::steady_clock::now() - std::chrono::milliseconds(100));
    }
    // The condition is tested before each frame, so no frame passes if it already holds. 1500
    // frames are about 25 seconds.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 1500) {
        for (int i = 0; i < maxFrames && !done(); ++i) {
            Step();
        }
        return done();
    }
    // Everyone in the location, each listener with a speaker linked for the talker.
    bool Gather() {
        // All three must be connected before the first one asks for a location.
        if (!StepUntil([&] {
                return std::all_of(players.begin(), players.end(),
                                   [](auto& p) { return p->Net().IsConnectedAndReady(); });
            })) {
            return false;
        }
        for (auto& p : players) {
            p->Net().JoinOrCreateLocation(Location);
            // Each player is inside before the next one asks, so the first creates the location
            // and the others join it.
            if (!StepUntil([&] { return p->Net().InRoom() && GameManager::Instance(p->App()); })) {
                return false;
            }
        }
        return StepUntil([&] {
            return Listener().Voice().SpeakerOf(Talker().Actor()) &&
                   Muter().Voice().SpeakerOf(Talker().Actor());
        });
    }
    // The listener's mixed output (left ear) while the talker speaks for `seconds`.
    std::vector<float> Speak(int frames) {
        // One second longer than the talk: 120 frames give 2 + 1 = 3 seconds. Capture starts
        // before the button goes down, so the result opens with silence, which FromFirstSound cuts
        // off.
        Listener().Audio().StartCapture(frames / 60.0 + 1);
        engine::InputState::Of(Talker().App()).PressButton("Voice");
        for (int i = 0; i < frames; ++i) {
            Step();
        }
        engine::InputState::Of(Talker().App()).ReleaseButton("Voice");
        const auto stereo = Listener().Audio().TakeCaptured();
        std::vector<float> left;
        // Samples alternate left and right, so the even positions are the left ear.
        for (std::size_t i = 0; i < stereo.size(); i += 2) {
            left.push_back(stereo[i]);
        }
        return left;
    }

    testsupport::LoopbackRelay relay{"voice-enet"};  // declared first: the players leave before it stops
    std::vector<std::unique_ptr<EnetPlayer>> players;
    std::chrono::steady_clock::time_point _nextFrame = std::chrono::steady_clock::now();
};

// What was played from the first sound on.
std::span<const float> FromFirstSound(const std::vector<float>& samples) {
    // If nothing is louder than the threshold, the span is empty, and the size checks in the tests
    // report it. The span only views the samples, so the vector must outlive it; the tests keep it
    // in a variable.
    const auto first =
        std::find_if(samples.begin(), samples.end(), [](float s) { return std::fabs(s) > 1e-4f; });
    return std::span(samples).subspan(static_cast<std::size_t>(first - samples.begin()));
}

TEST(VoiceOverEnet, ToneIsPlayedAtTheTalkersAvatarAndNotForWhoMutedThem) {
    EnetRoom room;
    ASSERT_TRUE(room.Gather());
    room.Listener().HearOnlyVoice();
    // The muter's mix is compared with exact zero below, so a single music or effect sample would
    // fail the test.
    room.Muter().HearOnlyVoice();
    // Muted before the first word, which is why not even one frame may be decoded later on.
    GameManager::Instance(room.Muter().App())->BanPlayer(room.Talker().Actor());
    room.Muter().Audio().StartCapture(5);

    const auto played = room.Speak(120);
    const auto heard = FromFirstSound(played);
    ASSERT_GT(heard.size(), 48000u) << "at least a second of the two played";
    // Leaves out the first 4800 samples, a tenth of a second, so that the start of playback does
    // not blur the measurement. Two percent allows 431.2 to 448.8 Hz.
    EXPECT_NEAR(platform::testing::DominantFrequency(heard.subspan(4800)), 440.0f, 440 * 0.02f);

    const auto mutedMix = room.Muter().Audio().TakeCaptured();
    EXPECT_TRUE(std::all_of(mutedMix.begin(), mutedMix.end(), [](float s) { return s == 0.0f; }))
        << "the client that muted the talker plays nothing of them";
    EXPECT_EQ(room.Muter().Voice().SpeakerOf(room.Talker().Actor())->FramesDecoded(), 0u);
    // Two seconds of talk are about 100 frames of 20 ms, so half of them is a cautious lower
    // bound.
    EXPECT_GT(room.Muter().Voice().PacketsDroppedMuted(), 50u);
}

TEST(VoiceOverEnet, FivePercentLossLeavesNoGapLongerThanAFrame) {
    EnetRoom room(0.05);
    ASSERT_TRUE(room.Gather());
    room.Listener().HearOnlyVoice();
    auto& speaker = *room.Listener().Voice().SpeakerOf(room.Talker().Actor());
    // The speaker waits a little longer than by default for a machine busy with other tests.
    speaker.Configure({{"jitterFrames", 4}});
    // 240 frames are four seconds, or about 200 voice frames, of which 5 percent loses around ten.
    const auto played = room.Speak(240);
    // Without this, a run that happened to lose nothing would pass the gap check and prove
    // nothing.
    ASSERT_GT(speaker.FramesRebuilt() + speaker.FramesConcealed(), 3u) << "frames were lost";

    auto heard = FromFirstSound(played);
    ASSERT_GT(heard.size(), 3u * 48000u);
    heard = heard.first(3 * 48000);  // the talk, not the silence after release
    const float peak = *std::max_element(heard.begin(), heard.end());
    // Quiet means below 5 percent of the peak. The tone itself dips that low only for a few
    // samples, as its period is 48000 / 440, about 109 samples, so a run near 960 can only be a
    // missing frame.
    EXPECT_LE(platform::testing::LongestQuietRun(heard, peak * 0.05f), 960u)
        << "no gap longer than one 20 ms frame";
    EXPECT_NEAR(platform::testing::DominantFrequency(heard.subspan(4800)), 440.0f, 440 * 0.02f);
}

}  // namespace
}  // namespace game
