/*
 * Mixes constant-valued clips into plain buffers and compares single samples with levels worked
 * out by hand. Since each clip holds one repeated value, a sample shows directly which gain, pan
 * or clamp was applied. The mixer is called straight from the tests, so a voice advances only as
 * far as the frames asked for. The last test covers AudioStream, a bounded sample buffer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioFormat.h"
#include "engine/audio/AudioMixer.h"

namespace {

using engine::AudioMixer;

std::shared_ptr<const engine::AudioClip> ConstantClip(float value, std::size_t samples) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = "constant";
    clip->samples.assign(samples, value);
    return clip;
}

// The buffer is interleaved stereo: frame n has its left sample at 2n and its right one at 2n + 1.
// Each call moves the playing voices on by `frames`.
std::vector<float> MixFrames(AudioMixer& mixer, std::size_t frames) {
    std::vector<float> out(frames * engine::AudioOutputChannels);
    mixer.Mix(out);
    return out;
}

TEST(AudioMixer, GroupGainsMultiplyDownTheTreeAndExposedParametersSetThem) {
    AudioMixer mixer;
    // A gain of -6.0206 dB is a factor of 0.5. The clip's 0.1 therefore leaves this group at 0.05,
    // and the master gain is multiplied on top: +20 dB is a factor of 10, giving 0.5.
    ASSERT_TRUE(mixer.AddGroup("Sound", "Master", -6.0206f));
    EXPECT_FALSE(mixer.AddGroup("Sound", "Master", 0)) << "a taken name is refused";
    EXPECT_FALSE(mixer.AddGroup("Orphan", "Missing", 0)) << "an unknown parent is refused";
    ASSERT_TRUE(mixer.ExposeParameter("masterVolume", "Master"));
    EXPECT_FALSE(mixer.SetFloat("unknown", 0));

    const auto voice = mixer.CreateVoice();
    engine::VoiceSettings settings;
    settings.clip = ConstantClip(0.1f, 4800);
    settings.group = *mixer.FindGroup("Sound");
    mixer.Configure(voice, settings);
    mixer.Play(voice);

    struct Case {
        const char* name;
        float masterDb;
        float expected;
    };
    for (const Case& c : {Case{"0 dB master", 0, 0.05f}, Case{"+20 dB master", 20, 0.5f},
                          Case{"-80 dB master is silence", -80, 0}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(mixer.SetFloat("masterVolume", c.masterDb));
        EXPECT_FLOAT_EQ(*mixer.GetFloat("masterVolume"), c.masterDb);
        const auto out = MixFrames(mixer, 10);
        EXPECT_NEAR(out[0], c.expected, 1e-4f);
        // With a constant signal that is equal in both channels, the RMS is the same as any single
        // sample.
        EXPECT_NEAR(mixer.LastRms(), c.expected, 1e-4f);
    }
}

// Two voices play the same 100-sample clip. At frame 0 their sum of 1.4 is clamped to 1.0; at
// frame 120 the first has ended and the looping one alone gives 0.7.
TEST(AudioMixer, ClipEndsOrLoopsAndTheOutputIsClamped) {
    AudioMixer mixer;
    const auto once = mixer.CreateVoice();
    const auto looped = mixer.CreateVoice();
    engine::VoiceSettings settings;
    settings.clip = ConstantClip(0.7f, 100);
    mixer.Configure(once, settings);
    settings.loop = true;
    mixer.Configure(looped, settings);
    mixer.Play(once);
    mixer.Play(looped);

    const auto first = MixFrames(mixer, 150);
    EXPECT_FLOAT_EQ(first[0], 1.0f) << "two voices at 0.7 clamp to full scale";
    EXPECT_FLOAT_EQ(first[2 * 120], 0.7f) << "the looping voice goes on past the clip's end";
    EXPECT_FALSE(mixer.IsPlaying(once));
    EXPECT_TRUE(mixer.IsPlaying(looped));
    mixer.SetPaused(looped, true);
    EXPECT_FLOAT_EQ(MixFrames(mixer, 10)[0], 0.0f) << "paused";
    EXPECT_TRUE(mixer.IsPlaying(looped)) << "a paused voice still counts as playing";
}

TEST(AudioMixer, PlacedVoicesFallOffWithDistanceAndPanToTheirSide) {
    AudioMixer mixer;
    // The second vector points to the listener's right, so positive x is heard on the right.
    mixer.SetListener({0, 0, 0}, {1, 0, 0});
    const auto voice = mixer.CreateVoice();
    engine::VoiceSettings settings;
    settings.clip = ConstantClip(0.2f, 48000);
    settings.spatialBlend = 1;
    settings.minDistance = 1;
    settings.maxDistance = 20;

    settings.position = {0, 0, 1};
    mixer.Configure(voice, settings);
    mixer.Play(voice);
    auto ahead = MixFrames(mixer, 4);
    EXPECT_NEAR(ahead[0], 0.2f, 1e-4f);
    EXPECT_NEAR(ahead[1], 0.2f, 1e-4f);

    // The level falls as minimum distance over distance, here 1/4. A sound fully to one side gets
    // the square root of 2 in that ear, against 1 in each ear when straight ahead, so 0.2 becomes
    // about 0.0707.
    mixer.SetPosition(voice, {4, 0, 0});
    auto right = MixFrames(mixer, 4);
    EXPECT_NEAR(right[0], 0.0f, 1e-4f) << "nothing in the left ear";
    EXPECT_NEAR(right[1], 0.2f * std::sqrt(2.0f) / 4, 1e-4f) << "a quarter of the level at 4 m";

    // At 100 m the distance counts as the maximum of 20, so the level stays at 0.2 / 20 = 0.01
    // instead of fading further.
    mixer.SetPosition(voice, {0, 0, 100});
    EXPECT_NEAR(MixFrames(mixer, 4)[0], 0.2f / 20, 1e-4f) << "beyond the maximum distance it stays";
}

TEST(AudioStream, ReadsWhatWasWrittenThenSilence) {
    engine::AudioStream stream(4);
    const float in[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(stream.Write(in), 4u) << "what does not fit is dropped";
    // The -1 filling shows that Read overwrites the whole buffer: four real samples, then zeros.
    // The return value and the running total count only the real ones.
    std::vector<float> out(6, -1);
    EXPECT_EQ(stream.Read(out), 4u);
    EXPECT_EQ(out, (std::vector<float>{1, 2, 3, 4, 0, 0}));
    EXPECT_EQ(stream.SamplesRead(), 4u);
}

}  // namespace
