#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

namespace engine::testing {

// A binary glTF of one skinned triangle on two joints, with one clip that turns the second joint;
// tests break one field of `json` or `binary` at a time.
struct GlbFixture {
    GlbFixture();

    nlohmann::json json;
    std::vector<std::uint8_t> binary;

    std::vector<std::uint8_t> Bytes() const;  // the .glb file
};

}  // namespace engine::testing
