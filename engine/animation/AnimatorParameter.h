#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

// One parameter of an animator with its current value; the field of its type is the one that counts.
// Lists of these are how the network copies an animator to other clients.
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float floatValue = 0;
    int intValue = 0;
    bool boolValue = false;  // bool, and trigger: set and not yet consumed

    bool operator==(const AnimatorParameter&) const = default;
};

// The id by which a parameter may be named instead of its text: a 32-bit FNV-1a hash of the name.
constexpr int AnimatorHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (const char c : name) {
        h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
    }
    return static_cast<int>(h);
}

}  // namespace engine
