// Voice figures: the CPU of one client decoding and mixing fifteen talkers, the bandwidth of one
// talker, and the mouth-to-ear latency through a real relay on loopback (a tone's onset fed to one
// client's microphone until it comes out of the other client's mix, the jitter buffer at its
// default, frames paced in real time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

#include "engine/app/Application.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Clock.h"
#include "engine/core/Device.h"
#include "game/core/GameClient.h"
#include "game/net/NetworkManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/GameManager.h"
#include "multiplayer/client/EnetClientTransport.h"
#include "multiplayer/protocol/MessageCodec.h"
#include "multiplayer/server/EnetRelayServer.h"
#include "platform/voice/GeneratedMicrophone.h"
#include "platform/voice/VoiceCodec.h"
#include "platform/voice/VoiceFormat.h"
#include "platform/voice/VoicePacket.h"
#include "platform/voice/VoiceService.h"
#include "platform/voice/VoiceSpeaker.h"

namespace {

constexpr int Talkers = 15;
constexpr int FramesPerTalker = 250;  // five seconds, replayed

// One encoder serves all the frames in order, so the state it carries from frame to frame is that
// of continuous speech. The packets are numbered from 0.
std::vector<std::vector<std::uint8_t>> SpeakFrames(std::uint64_t seed, int frames) {
    auto microphone = platform::GeneratedMicrophone::Voice(seed);
    platform::VoiceEncoder encoder;
    std::vector<float> samples;
    // Asks for one frame more than is used, so that rounding of the time to whole samples cannot
    // leave the last subspan short.
    microphone.Read(static_cast<float>(frames + 1) * platform::VoiceFrameSeconds, samples);
    std::vector<std::vector<std::uint8_t>> packets;
    for (int i = 0; i < frames; ++i) {
        const auto frame = std::span(samples).subspan(
            static_cast<std::size_t>(i) * platform::VoiceFrameSamples, platform::VoiceFrameSamples);
        packets.push_back(platform::WriteVoicePacket(static_cast<std::uint16_t>(i), encoder.Encode(frame)));
    }
    return packets;
}

// Only makes up a name with a random number at its end; the folder itself is not created here.
std::filesystem::path FreshFolder(const char* name) {
    return std::filesystem::temp_directory_path() /
           (std::string(name) + std::to_string(std::random_device{}()));
}

void BM_DecodeFifteenTalkers(benchmark::State& state) {
    const auto dir = FreshFolder("voice-bench-");
    {
        // The application lives in this inner block so that it is destroyed before its data folder
        // is removed below.
        engine::AppConfig config;
        config.dataDir = dir;
        config.contentDir = GAME_CONTENT_DIR;
        engine::Application app(std::move(config));
        engine::AudioSystem& audio = engine::AudioSystem::Of(app);
        audio.Mixer().AddGroup("Voice", "Master", 0);
        auto& voice = platform::VoiceService::Install(app, {});
        std::vector<std::vector<std::vector<std::uint8_t>>> talk;
        for (int t = 0; t < Talkers; ++t) {
            auto& object = app.CreateObject("Talker " + std::to_string(t));
            // The talkers stand in a row from x = -7 to x = 7, all at z = 5.
            object.GetTransform().SetPosition({static_cast<float>(t) - 7, 0, 5});
            // Speakers are linked under the numbers 1 to 15, and Receive below has to use the same
            // ones.
            voice.LinkSpeaker(t + 1, object.AddComponent<platform::VoiceSpeaker>());
            talk.push_back(SpeakFrames(static_cast<std::uint64_t>(t), FramesPerTalker));
        }
        std::size_t frame = 0;
        for (auto _ : state) {
            for (int t = 0; t < Talkers; ++t) {
                // A copy, because its sequence number is rewritten below while the prepared packet
                // is replayed every 250 frames.
                auto packet = talk[static_cast<std::size_t>(t)][frame % FramesPerTalker];
                // The number keeps counting when the speech repeats, so frame 250 carries the
                // sound of frame 0 but is not taken for an old packet. It wraps to 0 after 65535.
                const auto sequence = static_cast<std::uint16_t>(frame);
                // Low byte first: frame 300 is 0x012c, so 0x2c goes into byte 1 and 0x01 into byte
                // 2.
                packet[1] = static_cast<std::uint8_t>(sequence & 0xff);
                packet[2] = static_cast<std::uint8_t>(sequence >> 8);
                voice.Receive(t + 1, packet);
            }
            // Each round brings one frame per talker and mixes one frame's time, so sound is used
            // up as fast as it arrives and the queues neither grow nor run dry.
            voice.BeginFrame(app);
            audio.MixFor(platform::VoiceFrameSeconds);
            ++frame;
        }
        // Seconds of CPU per second of fifteen voices: the share of one core it takes.
        state.counters["core_share"] =
            benchmark::Counter(platform::VoiceFrameSeconds * state.iterations(),
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_DecodeFifteenTalkers)->Unit(benchmark::kMicrosecond);

void BM_OneTalkersBandwidth(benchmark::State& state) {
    const auto frames = SpeakFrames(7, FramesPerTalker);
    std::size_t packetBytes = 0;
    std::size_t relayBytes = 0;
    for (auto _ : state) {
        // The totals start again in each iteration, so they describe one pass over the 250 packets
        // however many iterations run.
        packetBytes = 0;
        relayBytes = 0;
        for (const auto& frame : frames) {
            packetBytes += frame.size();
            // The same packet wrapped in the relay's delivery message; the gap between the two
            // totals is what that message adds.
            relayBytes += mp::protocol::EncodeMessage(mp::protocol::VoiceDelivery{7, frame}).size();
        }
        benchmark::DoNotOptimize(relayBytes);
    }
    const double seconds = FramesPerTalker * platform::VoiceFrameSeconds;
    // ENet's header and unreliable command, UDP and IPv4 add about 44 bytes to each packet.
    constexpr double WireOverheadBytes = 44;
    state.counters["voice_kbit_s"] = static_cast<double>(packetBytes) * 8 / seconds / 1000;
    state.counters["relayed_kbit_s"] = static_cast<double>(relayBytes) * 8 / seconds / 1000;
    // The overhead alone comes to 17.6 kbit/s: 44 bytes times 250 packets times 8 bits, over five
    // seconds.
    state.counters["on_wire_kbit_s"] =
        (static_cast<double>(relayBytes) + WireOverheadBytes * FramesPerTalker) * 8 / seconds / 1000;
}
BENCHMARK(BM_OneTalkersBandwidth)->Iterations(3);

// Silence until armed, then a tone.
class OnsetMicrophone final : public platform::IMicrophone {
public:
    bool Start() override { return true; }
    void Stop() override {}
    std::string Name() const override { return "Onset"; }
    void Read(float elapsedSeconds, std::vector<float>& out) override {
        // The fraction of a sample is carried over to the next call: 800.5 samples due give 800
        // now and leave 0.5. Without that the microphone would slowly fall behind the clock.
        _pending += static_cast<double>(elapsedSeconds) * platform::VoiceSampleRate;
        const auto count = static_cast<std::size_t>(_pending);
        _pending -= static_cast<double>(count);
        // _made counts the silent samples too, so the tone's phase follows the total made and a
        // new tone need not start at zero.
        for (std::size_t i = 0; i < count; ++i, ++_made) {
            out.push_back(armed ? 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 *
                                                                     static_cast<double>(_made) / 48000))
                                : 0.0f);
        }
    }
    // Looked at for each sample, so a change takes effect with the next Read.
    bool armed = false;

private:
    double _pending = 0;
    std::uint64_t _made = 0;
};

std::unique_ptr<game::GameClient> Player(const std::filesystem::path& dir, const std::string& name,
                                         std::uint16_t port) {
    auto device = std::make_shared<engine::SettableDevice>();
    // Each player gets a device id and a data folder of its own, so two clients in one process do
    // not share an identity or saved files.
    device->uniqueId = "device-" + name;
    game::ClientOptions options;
    options.dataDir = dir / name;
    options.device = device;
    // The port is captured by value because the factory can be called after this function has
    // returned.
    options.makeTransport = [port] {
        return std::make_unique<mp::client::EnetClientTransport>("127.0.0.1", port);
    };
    auto client = std::make_unique<game::GameClient>(std::move(options));
    client->Start();
    return client;
}

void BM_MouthToEarThroughTheRelay(benchmark::State& state) {
    const auto dir = FreshFolder("voice-latency-");
    mp::server::EnetRelayServer relay({}, "", {});
    // Port 0 leaves the choice to the system, so the clients ask relay.Port() afterwards. The
    // relay runs on its own thread while this one steps both clients.
    if (!relay.Start("127.0.0.1", 0) || !relay.RunOnThread()) {
        state.SkipWithError("the relay did not start");
        return;
    }
    auto talker = Player(dir, "talker", relay.Port());
    auto listener = Player(dir, "listener", relay.Port());
    constexpr auto FramePeriod = std::chrono::microseconds(16667);
    auto step = [&] {
        // The due time is fixed before the work, so the work counts towards the period: 4 ms of
        // stepping leaves about 12.7 ms of sleep. A step that overruns is followed by no sleep,
        // and the lost time is not caught up.
        const auto due = std::chrono::steady_clock::now() + FramePeriod;
        talker->Step(1.0f / 60);
        listener->Step(1.0f / 60);
        std::this_thread::sleep_until(due);
    };
    auto stepUntil = [&](const std::function<bool()>& done) {
        // At most 1200 steps, about 20 s. The condition is checked once more at the end, so
        // success on the last step still counts.
        for (int i = 0; i < 1200 && !done(); ++i) {
            step();
        }
        return done();
    };
    auto net = [](game::GameClient& c) { return game::NetworkManager::Instance(c.App()); };
    stepUntil([&] { return net(*talker)->IsConnectedAndReady() && net(*listener)->IsConnectedAndReady(); });
    net(*talker)->JoinOrCreateLocation(3);
    // The talker has to be in the room before the listener asks, so that there is a room to join.
    stepUntil([&] { return net(*talker)->InRoom(); });
    net(*listener)->JoinOrCreateLocation(3);
    auto& talkerVoice = *platform::VoiceService::Find(talker->App());
    auto& listenerVoice = *platform::VoiceService::Find(listener->App());
    // The talker's actor number is the key under which the listener holds that player's speaker.
    if (!stepUntil([&] { return listenerVoice.SpeakerOf(net(*talker)->LocalActorNumber()) != nullptr; })) {
        state.SkipWithError("the listener never linked the talker's speaker");
        return;
    }
    game::SoundManager::Instance(listener->App())->SetSoundVolume(0);  // only voice in the mix
    game::SoundManager::Instance(listener->App())->SetAnimSoundVolume(0);
    OnsetMicrophone* microphone = nullptr;
    // The recorder owns the microphone; the raw pointer kept here is the handle for arming it, and
    // it follows if the factory makes another one.
    talkerVoice.Recorder().SetMicrophone([&microphone] {
        auto made = std::make_unique<OnsetMicrophone>();
        microphone = made.get();
        return made;
    });
    talkerVoice.Recorder().RestartRecording();
    talkerVoice.Recorder().SetTransmitEnabled(true);
    auto& audio = engine::AudioSystem::Of(listener->App());
    std::vector<double> latencies;
    for (auto _ : state) {
        // One second of silence, which also lets the previous iteration's tone run out of the
        // buffers.
        for (int i = 0; i < 60; ++i) {
            step();  // silence flows: the jitter buffer is in its steady state
        }
        // The tone starts with the talker's next frame, as the capture does with the listener's.
        audio.StartCapture(2);
        // No client steps between starting the capture and arming, so both begin with the same
        // step and the capture's first sample is time zero.
        microphone->armed = true;
        // Half a second of steps, which has to be longer than the latency being measured.
        for (int i = 0; i < 30; ++i) {
            step();
        }
        const auto heard = audio.TakeCaptured();
        std::size_t first = 0;
        // Skips everything below 0.001, far under the tone's peak of 0.5, so the start is found
        // early in the wave. If nothing is loud enough, first ends at the capture's size.
        while (first < heard.size() && std::fabs(heard[first]) < 1e-3f) {
            first += 1;
        }
        // The capture interleaves two channels, so halving the index gives the sample time: index
        // 9600 is sample 4800, or 0.1 s.
        latencies.push_back(static_cast<double>(first / 2) / 48000);
        microphone->armed = false;
    }
    double sum = 0;
    for (double l : latencies) {
        sum += l;
    }
    state.counters["mouth_to_ear_ms"] =
        latencies.empty() ? 0 : 1000 * sum / static_cast<double>(latencies.size());
    // The clients go before the relay they are connected to, and the folder goes once nobody uses
    // it.
    talker.reset();
    listener.reset();
    relay.Stop();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
// Each iteration takes about 1.5 s of real time (90 steps), hence the small fixed count.
BENCHMARK(BM_MouthToEarThroughTheRelay)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
