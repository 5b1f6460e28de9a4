#pragma once

#include <string>
#include <vector>

namespace platform {

// Where the recorder's samples come from: mono, 48 kHz, in [-1, 1].
class IMicrophone {
public:
    virtual ~IMicrophone() = default;
    virtual bool Start() = 0;  // false when it cannot capture
    virtual void Stop() = 0;
    // Appends what was captured since the last call. A source that makes its own samples makes
    // `elapsedSeconds` of them, so it keeps the frame loop's pace.
    virtual void Read(float elapsedSeconds, std::vector<float>& out) = 0;
    // Moves on as Read would while nobody wants the samples; a source that must still drain its
    // device reads into `scratch`, which the caller then clears.
    virtual void Skip(float elapsedSeconds, std::vector<float>& scratch) { Read(elapsedSeconds, scratch); }
    virtual std::string Name() const = 0;
};

}  // namespace platform
