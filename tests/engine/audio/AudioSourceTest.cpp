/*
 * Plays small generated WAV files through AudioSource and AudioSystem inside a test application. A
 * file is written into the content folder, the source picks it up by clip name, and stepping the
 * application mixes one block for each frame, which the tests read back from the system. Without
 * an output device the amount of audio depends only on the frame time passed in, so block sizes
 * and levels can be predicted exactly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/TestApplication.h"

namespace {

// A mono 16-bit WAV of `samples` at `rate`, every sample at `level`.
void WriteWav(const std::filesystem::path& path, int rate, int samples, std::int16_t level) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream f(path, std::ios::binary);
    // The bytes go out in the machine's own order, which fits the little-endian WAV format on
    // little-endian hosts.
    auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    const auto dataBytes = static_cast<std::uint32_t>(samples * 2);
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes. What remains is 4 for "WAVE", 24 for the
    // format chunk and 8 for the data header, which makes 36, plus the samples.
    u32(36 + dataBytes);
    f.write("WAVEfmt ", 8);
    // The format chunk is 16 bytes long and describes PCM (1) with one channel. The byte rate is
    // twice the sample rate and a frame takes 2 bytes, as each sample has 16 bits.
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate * 2));
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(dataBytes);
    for (int i = 0; i < samples; ++i) {
        u16(static_cast<std::uint16_t>(level));
    }
}

TEST(AudioSource, PlaysANamedClipConvertedToTheMixerRateOnTheNullDevice) {
    enginetest::TestApplication app;
    // 2400 samples at 24 kHz last 0.1 s, and 16384 is half of the 16-bit full scale of 32768,
    // hence the 0.5 expected below.
    WriteWav(app.Dir() / "content" / "sounds" / "Beep.wav", 24000, 2400, 16384);
    auto& audio = engine::AudioSystem::Of(*app);
    EXPECT_FALSE(audio.HasOutputDevice()) << "tests never open the sound device";

    auto& source = app->CreateObject("Emitter").AddComponent<engine::AudioSource>();
    source.SetClip("Beep");
    ASSERT_TRUE(source.Clip());
    EXPECT_NEAR(source.Clip()->LengthSeconds(), 0.1f, 1e-3f) << "24 kHz resampled to 48 kHz keeps its length";

    source.Play();
    app.Frames(1, 0.05f);
    ASSERT_EQ(audio.LastBlock().size(), 2400u * 2) << "50 ms of stereo at 48 kHz";
    EXPECT_NEAR(audio.LastBlock()[1000], 0.5f, 0.01f);
    EXPECT_TRUE(source.IsPlaying());
    // The clip is used up by the first two blocks of 0.05 s. The third has nothing left to play,
    // so its peak is exactly zero.
    app.Frames(2, 0.05f);
    EXPECT_FALSE(source.IsPlaying()) << "a clip that is not looped ends";
    EXPECT_EQ(audio.Mixer().LastPeak(), 0.0f);
}

TEST(AudioSource, MissingClipIsLoggedOnceAndPlaysNothing) {
    enginetest::TestApplication app;
    auto& source = app->CreateObject("Emitter").AddComponent<engine::AudioSource>();
    source.SetClip("Nowhere");
    // Asking again for the same missing name must not add a second error.
    source.SetClip("Nowhere");
    EXPECT_FALSE(source.Clip());
    EXPECT_EQ(app->GetLog().Errors().size(), 1u);
    source.Play();
    app.Frames(1);
    EXPECT_FALSE(source.IsPlaying());
}

TEST(AudioSource, DisablingStopsAndCaptureKeepsWhatWasMixed) {
    enginetest::TestApplication app;
    WriteWav(app.Dir() / "content" / "sounds" / "Hum.wav", 48000, 48000, 8192);
    auto& audio = engine::AudioSystem::Of(*app);
    auto& source = app->CreateObject("Emitter").AddComponent<engine::AudioSource>();
    source.SetClip("Hum");
    source.SetLoop(true);
    // The limit of 0.03 s is 1440 stereo frames at 48 kHz. The three steps mix 0.06 s, twice as
    // much, so the capture has to cut off in the middle of the second block.
    audio.StartCapture(0.03);
    source.Play();
    app.Frames(3, 0.02f);
    const auto captured = audio.TakeCaptured();
    EXPECT_EQ(captured.size(), 1440u * 2) << "capture stops at its limit";
    // The loop would keep the source playing for good, so only the disabling can have stopped it,
    // and it does so without another frame.
    source.SetEnabled(false);
    EXPECT_FALSE(source.IsPlaying());
}

}  // namespace
