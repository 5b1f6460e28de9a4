/*
 * Runs the GLB loader on a known good file and on damaged copies of it. The good file pins down
 * the conversion into the engine's left-handed frame and, through posing and skinning, the clip
 * data; the damaged ones must come back without a model. The edits rely on the byte offsets and
 * JSON indices of GlbFixture, so a change to its layout also changes what these cases break.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

#include "engine/render/GlbFixture.h"
#include "engine/render/Model.h"
#include "engine/render/ModelPose.h"

namespace engine {
namespace {

using testing::GlbFixture;

ModelLoadResult Load(const std::vector<std::uint8_t>& bytes) {
    return LoadGlbModel(bytes.data(), bytes.size());
}

TEST(GltfLoader, ReadsMeshesSkinsMaterialsAndClipsIntoOurFrame) {
    const auto result = Load(GlbFixture().Bytes());
    ASSERT_TRUE(result.model) << result.error;
    const Model& m = *result.model;
    ASSERT_EQ(m.nodes.size(), 3u);
    EXPECT_EQ(m.nodes[0].name, "Body");
    EXPECT_EQ(m.nodes[2].parent, 1) << "parents come before their children";
    ASSERT_EQ(m.meshes.size(), 1u);
    const auto& primitive = m.meshes[0].primitives[0];
    EXPECT_TRUE(primitive.skinned);
    EXPECT_EQ(primitive.vertices[1].position, glm::vec3(-1, 0, 0))
        << "x is mirrored into the left-handed frame";
    // Mirroring one axis flips the side a triangle faces; swapping its last two indices flips it
    // back, so 0, 1, 2 becomes 0, 2, 1.
    EXPECT_EQ(primitive.indices, (std::vector<std::uint32_t>{0, 2, 1})) << "and the winding with it";
    EXPECT_EQ(m.materials[0].baseColor, glm::vec4(1, 0.5f, 0.25f, 1));
    EXPECT_FLOAT_EQ(m.boundsMax.y - m.boundsMin.y, 2.0f);
    ASSERT_NE(m.FindClip("Bend"), nullptr);
    EXPECT_FLOAT_EQ(m.FindClip("Bend")->duration, 1.0f);
    EXPECT_EQ(m.FindClip("Walk"), nullptr);
}

TEST(GltfLoader, AClipMovesTheVerticesOfItsJoint) {
    // Kept by value, because the load result is gone at the end of this statement.
    const Model m = *Load(GlbFixture().Bytes()).model;
    std::vector<NodeTransform> pose;
    std::vector<glm::mat4> world, joints;
    const glm::vec4 tip(m.meshes[0].primitives[0].vertices[2].position, 1.0f);
    auto tipAt = [&](float seconds) {
        // Each call feeds the next: pose, then world matrices, then joint matrices. The rest pose
        // comes first because the clip has a single channel, Tip's rotation, and says nothing of
        // the other nodes; it also clears what an earlier call sampled.
        RestPose(m, pose);
        SampleClip(*m.FindClip("Bend"), seconds, pose);
        NodeMatrices(m, pose, world);
        JointMatrices(m, 0, world, joints);
        // Vertex 2 gives its whole weight to joint 1, so this one matrix is its full skinning. At
        // 1 s the inverse bind matrix takes (0, 2, 0) to (0, 1, 0), the quarter turn lays that
        // along z, and the joint's offset lifts it to y = 1 with z one unit from the axis.
        return glm::vec3(joints[1] * tip);
    };
    EXPECT_NEAR(glm::distance(tipAt(0), glm::vec3(0, 2, 0)), 0, 1e-5f) << "at rest";
    const glm::vec3 bent = tipAt(1);
    EXPECT_NEAR(bent.y, 1.0f, 1e-4f) << "a quarter turn about x lays the tip level with its joint";
    EXPECT_NEAR(std::abs(bent.z), 1.0f, 1e-4f);
}

// Each case breaks one thing of a good file; every one must be refused with a reason, not crash.
TEST(GltfLoader, RefusesBrokenOrHostileFilesWithAReason) {
    struct Case {
        const char* name;
        // In `binary` the indices start at byte 36, the joints at 44 and the key times at 232.
        // Byte 48 is the slot that carries vertex 1's weight, while byte 45 is a slot of vertex 0
        // with weight 0; a bad joint is refused in both.
        std::function<void(GlbFixture&)> breakIt;
        // Looked up as a substring of the error, so the rest of the message can be reworded
        // freely.
        const char* reasonPart;
    };
    // Two of the sizes worked out: 4 positions need 48 bytes of a 36-byte view, and 4000000000
    // positions need 48000000000 bytes, a product that no longer fits in 32 bits although the
    // count does.
    const std::vector<Case> cases = {
        {"index past the vertices", [](GlbFixture& f) { f.binary[36] = 7; }, "past its 3 vertices"},
        {"accessor past its view", [](GlbFixture& f) { f.json["accessors"][0]["count"] = 4; }, "accessor 0"},
        {"view past its buffer", [](GlbFixture& f) { f.json["bufferViews"][6]["byteLength"] = 4000; }, ""},
        {"missing buffer view", [](GlbFixture& f) { f.json["accessors"][3]["bufferView"] = 42; }, ""},
        {"missing accessor", [](GlbFixture& f) { f.json["meshes"][0]["primitives"][0]["indices"] = 99; }, ""},
        {"joint past the skin", [](GlbFixture& f) { f.binary[48] = 5; }, "joint 5"},
        {"weightless joint past the skin", [](GlbFixture& f) { f.binary[45] = 5; }, "joint 5"},
        {"too many joints", [](GlbFixture& f) { f.binary[48] = 200; }, "past the limit"},
        {"node cycle", [](GlbFixture& f) { f.json["nodes"][2]["children"] = {1}; }, "cycle"},
        {"node with two parents", [](GlbFixture& f) { f.json["nodes"][0]["children"] = {2}; },
         "more than one parent"},
        {"child out of range", [](GlbFixture& f) { f.json["nodes"][1]["children"] = {9}; }, "does not exist"},
        {"external buffer",
         [](GlbFixture& f) {
             f.json["buffers"].push_back({{"byteLength", 16}, {"uri", "/etc/passwd"}});
             // Points the positions at the added buffer, so the mesh really depends on data
             // outside the file.
             f.json["bufferViews"][0]["buffer"] = 1;
         },
         ""},
        {"huge count", [](GlbFixture& f) { f.json["accessors"][0]["count"] = 4000000000u; }, ""},
        {"keys out of order", [](GlbFixture& f) { reinterpret_cast<float*>(f.binary.data() + 232)[1] = -1; },
         "key times"},
        {"keys and values differ", [](GlbFixture& f) { f.json["accessors"][6]["count"] = 1; },
         "do not match"},
        {"not finite",
         [](GlbFixture& f) {
             // Set in the raw bytes, since JSON has no way to write an infinity.
             reinterpret_cast<float*>(f.binary.data())[0] = std::numeric_limits<float>::infinity();
         },
         "not finite"},
        {"weights without joints",
         [](GlbFixture& f) { f.json["meshes"][0]["primitives"][0]["attributes"].erase("JOINTS_0"); }, ""},
        {"not triangles", [](GlbFixture& f) { f.json["meshes"][0]["primitives"][0]["mode"] = 1; },
         "triangles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case keeps one case's damage out of the next.
        GlbFixture fixture;
        c.breakIt(fixture);
        const auto result = Load(fixture.Bytes());
        EXPECT_FALSE(result.model);
        EXPECT_FALSE(result.error.empty());
        EXPECT_NE(result.error.find(c.reasonPart), std::string::npos) << result.error;
    }
}

TEST(GltfLoader, RefusesTruncatedAndForeignBytes) {
    const auto good = GlbFixture().Bytes();
    // The cuts fall on different stages: nothing at all, one byte short of the 12-byte header, the
    // header and first chunk header without any text, the middle of the file, and a single missing
    // last byte.
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{11}, std::size_t{20}, good.size() / 2, good.size() - 1}) {
        SCOPED_TRACE(size);
        std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(Load(cut).model);
    }
    const std::string text = "{\"asset\": {\"version\": \"2.0\"}}";
    EXPECT_FALSE(Load(std::vector<std::uint8_t>(text.begin(), text.end())).model) << "only the binary form";
}

}  // namespace
}  // namespace engine
