#pragma once

namespace engine {

// The one format the mixer works in: clips, streams and the output are converted to it.
inline constexpr int AudioSampleRate = 48000;  // samples per second
inline constexpr int AudioOutputChannels = 2;  // interleaved left, right

}  // namespace engine
