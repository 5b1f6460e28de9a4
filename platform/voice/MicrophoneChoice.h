#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/voice/VoiceRecorder.h"

namespace engine {
class Log;
}

namespace platform {

// Which microphone the recorder uses: a capture device by name (empty: the system's default), a
// generated tone or voice, or a WAV file. Auto takes the default device where the machine has one
// and may use it, else a generated voice.
struct MicrophoneChoice {
    enum class Kind { Auto, Device, Tone, Voice, File };
    Kind kind = Kind::Auto;
    std::string deviceName;
    float toneHz = 440;
    std::uint64_t seed = 0;  // of the generated voice
    std::filesystem::path file;
};

// `useDevices` false keeps sound devices out of reach (tests, headless runs) and Auto generates.
VoiceRecorder::MicrophoneFactory MakeMicrophoneFactory(MicrophoneChoice choice, engine::Log& log,
                                                       bool useDevices);

// The capture devices a player can pick from, or none when devices are out of reach.
std::vector<std::string> ListMicrophones(bool useDevices);

}  // namespace platform
