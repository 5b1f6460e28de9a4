/*
 * Builds a small but complete .glb in memory for the loader tests. The constructor fills `binary`
 * with the raw arrays and `json` with the views, accessors and nodes that describe them; Bytes
 * then packs both into the container. Both members can be edited between those two steps, so a
 * test can damage one value and serialise the result. The offsets in the JSON are written by hand,
 * so a change to an array's size or order has to be repeated there.
 */
#include "engine/render/GlbFixture.h"

#include <cstring>

namespace engine::testing {

namespace {

template <typename T>
void Append(std::vector<std::uint8_t>& out, const std::vector<T>& values) {
    // The old size is the write position. The pointer is taken only after resize, which may move
    // the storage, and the raw copy needs T to be trivially copyable.
    const std::size_t at = out.size();
    out.resize(at + values.size() * sizeof(T));
    std::memcpy(out.data() + at, values.data(), values.size() * sizeof(T));
}

void AppendU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Append(out, std::vector<std::uint32_t>{v});
}

}  // namespace

// Buffer layout: positions 36 bytes, indices 8 (6 + padding), joints 12, weights 48, bind matrices
// 128, key times 8, key rotations 32.
GlbFixture::GlbFixture() {
    Append(binary, std::vector<float>{0, 0, 0, 1, 0, 0, 0, 2, 0});
    // The fourth index is padding: three indices end at byte 42, and two more bytes put the joints
    // at 44, a multiple of 4.
    Append(binary, std::vector<std::uint16_t>{0, 1, 2, 0});
    // Four joint slots per vertex. The first two vertices follow joint 0 and the third follows
    // joint 1, each with its whole weight in the first slot.
    Append(binary, std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0});
    Append(binary, std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
    // Stored column by column. The second matrix shifts y by -1, which undoes Tip's rest
    // translation of (0, 1, 0), so the rest pose leaves the vertices where they are.
    Append(binary, std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0,  0, 1,  //
                                      1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1});
    Append(binary, std::vector<float>{0, 1});
    // Quaternions as x, y, z, w: no turn at time 0, then 90 degrees about x at time 1, where the
    // sine and cosine of 45 degrees are both 0.7071068.
    Append(binary, std::vector<float>{0, 0, 0, 1, 0.7071068f, 0, 0, 0.7071068f});
    json = {
        {"asset", {{"version", "2.0"}}},
        {"buffers", {{{"byteLength", binary.size()}}}},
        {"bufferViews",
         {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}},
          {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 6}},
          {{"buffer", 0}, {"byteOffset", 44}, {"byteLength", 12}},
          {{"buffer", 0}, {"byteOffset", 56}, {"byteLength", 48}},
          {{"buffer", 0}, {"byteOffset", 104}, {"byteLength", 128}},
          {{"buffer", 0}, {"byteOffset", 232}, {"byteLength", 8}},
          {{"buffer", 0}, {"byteOffset", 240}, {"byteLength", 32}}}},
        {"accessors",
         {{{"bufferView", 0},
           {"componentType", 5126},
           {"count", 3},
           {"type", "VEC3"},
           {"min", {0, 0, 0}},
           {"max", {1, 2, 0}}},
          {{"bufferView", 1}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}},
          {{"bufferView", 2}, {"componentType", 5121}, {"count", 3}, {"type", "VEC4"}},
          {{"bufferView", 3}, {"componentType", 5126}, {"count", 3}, {"type", "VEC4"}},
          {{"bufferView", 4}, {"componentType", 5126}, {"count", 2}, {"type", "MAT4"}},
          {{"bufferView", 5},
           {"componentType", 5126},
           {"count", 2},
           {"type", "SCALAR"},
           {"min", {0}},
           {"max", {1}}},
          {{"bufferView", 6}, {"componentType", 5126}, {"count", 2}, {"type", "VEC4"}}}},
        {"materials", {{{"pbrMetallicRoughness", {{"baseColorFactor", {1, 0.5, 0.25, 1}}}}}}},
        {"meshes",
         {{{"name", "Tri"},
           {"primitives",
            {{{"attributes", {{"POSITION", 0}, {"JOINTS_0", 2}, {"WEIGHTS_0", 3}}},
              {"indices", 1},
              {"material", 0}}}}}}},
        {"skins", {{{"joints", {1, 2}}, {"inverseBindMatrices", 4}}}},
        {"nodes",
         {{{"name", "Body"}, {"mesh", 0}, {"skin", 0}},
          {{"name", "Root"}, {"children", {2}}},
          {{"name", "Tip"}, {"translation", {0, 1, 0}}}}},
        {"animations",
         {{{"name", "Bend"},
           {"samplers", {{{"input", 5}, {"output", 6}, {"interpolation", "LINEAR"}}}},
           {"channels", {{{"sampler", 0}, {"target", {{"node", 2}, {"path", "rotation"}}}}}}}}},
        {"scenes", {{{"nodes", {0, 1}}}}},
        {"scene", 0},
    };
}

std::vector<std::uint8_t> GlbFixture::Bytes() const {
    std::string text = json.dump();
    // Rounds up to a multiple of 4: 13 becomes 16 and 12 stays 12. The text is padded with spaces,
    // which JSON allows after the value, and the binary part with zeros.
    text.resize((text.size() + 3) / 4 * 4, ' ');
    std::vector<std::uint8_t> bin = binary;
    bin.resize((bin.size() + 3) / 4 * 4, 0);
    std::vector<std::uint8_t> out;
    AppendU32(out, 0x46546C67);
    AppendU32(out, 2);
    // 12 bytes for the three header words and 8 for the two words before each chunk. The sizes are
    // taken after padding, so the total equals the final size of `out`.
    AppendU32(out, static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + bin.size()));
    AppendU32(out, static_cast<std::uint32_t>(text.size()));
    AppendU32(out, 0x4E4F534A);
    out.insert(out.end(), text.begin(), text.end());
    AppendU32(out, static_cast<std::uint32_t>(bin.size()));
    AppendU32(out, 0x004E4942);
    out.insert(out.end(), bin.begin(), bin.end());
    return out;
}

}  // namespace engine::testing
