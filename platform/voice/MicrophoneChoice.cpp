/*
 * Turns a microphone choice into a factory that the recorder calls at each restart, so the pick
 * between device, file and generated sound is made anew each time. Choices that cannot be met with
 * a device leave the switch and share the generated voice at its end.
 */
#include "platform/voice/MicrophoneChoice.h"

#include "platform/voice/GeneratedMicrophone.h"
#include "platform/voice/SdlMicrophone.h"
#include "platform/voice/WavMicrophone.h"

namespace platform {

// The factory keeps its own copy of the choice but only a reference to the log, which must outlive
// it.
VoiceRecorder::MicrophoneFactory MakeMicrophoneFactory(MicrophoneChoice choice, engine::Log& log,
                                                       bool useDevices) {
    return [choice, &log, useDevices]() -> std::unique_ptr<IMicrophone> {
        switch (choice.kind) {
            case MicrophoneChoice::Kind::Device:
                if (useDevices) {
                    return std::make_unique<SdlMicrophone>(choice.deviceName);
                }
                break;
            case MicrophoneChoice::Kind::Tone:
                return std::make_unique<GeneratedMicrophone>(GeneratedMicrophone::Tone(choice.toneHz));
            case MicrophoneChoice::Kind::File:
                return std::make_unique<WavMicrophone>(choice.file, log);
            case MicrophoneChoice::Kind::Auto:
                // Devices are listed when the factory runs, not when it is made.
                if (useDevices && !SdlMicrophone::ListDevices().empty()) {
                    return std::make_unique<SdlMicrophone>("");
                }
                break;
            case MicrophoneChoice::Kind::Voice:
                break;
        }
        return std::make_unique<GeneratedMicrophone>(GeneratedMicrophone::Voice(choice.seed));
    };
}

std::vector<std::string> ListMicrophones(bool useDevices) {
    return useDevices ? SdlMicrophone::ListDevices() : std::vector<std::string>{};
}

}  // namespace platform
