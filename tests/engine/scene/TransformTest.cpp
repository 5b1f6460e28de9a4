/*
 * Builds a small hierarchy of transforms, changes one or two of them and compares the world poses
 * of all three levels with poses worked out by hand. Each case gets a new application and runs in
 * the same order: build, read every pose, change, read again. The first reads matter as much as
 * the last, since they give the transforms a chance to keep a world pose that the change must then
 * make invalid. A second test destroys the middle level and checks what is left under the root.
 */
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/TestApplication.h"
#include "engine/scene/GameObject.h"

namespace {

using enginetest::TestApplication;

struct Pose {
    glm::vec3 position;
    float yaw;  // degrees about +y; every rotation here turns about it
};

glm::quat Yaw(float degrees) {
    return engine::EulerDegrees(0, degrees, 0);
}

// Root at (10,0,0), turned 90 degrees and scaled 2; Middle at local (1,0,0) turned 90 more; Leaf at
// local (0,0,1). Other is a second root at the origin, for moves between parents.
struct Hierarchy {
    // The references point into objects owned by the application, so app has to outlive the
    // Hierarchy.
    explicit Hierarchy(engine::Application& app)
        : root(app.CreateObject("Root").GetTransform()),
          middle(app.CreateObject("Middle").GetTransform()),
          leaf(app.CreateObject("Leaf").GetTransform()),
          other(app.CreateObject("Other").GetTransform()) {
        root.SetLocalPosition({10, 0, 0});
        root.SetLocalRotation(Yaw(90));
        root.SetLocalScale(glm::vec3(2));
        // With false the local values stay as they are instead of being worked out again to hold
        // the world pose. Middle's (1,0,0) is scaled by 2 and turned 90 degrees to (0,0,-2), which
        // puts it at (10,0,-2) with yaw 180. Leaf's (0,0,1) becomes (0,0,-2) in the same way and
        // lands at (10,0,-4).
        middle.SetParent(&root, false);
        middle.SetLocalPosition({1, 0, 0});
        middle.SetLocalRotation(Yaw(90));
        leaf.SetParent(&middle, false);
        leaf.SetLocalPosition({0, 0, 1});
    }
    engine::Transform& root;
    engine::Transform& middle;
    engine::Transform& leaf;
    engine::Transform& other;
};

void ExpectPose(const engine::Transform& t, const Pose& expected, const char* name) {
    SCOPED_TRACE(name);
    const glm::vec3 p = t.Position();
    EXPECT_NEAR(glm::distance(p, expected.position), 0.0f, 1e-4f)
        << "at " << p.x << ", " << p.y << ", " << p.z;
    const glm::quat r = t.Rotation();
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1 and
    // only its size counts.
    EXPECT_NEAR(std::abs(glm::dot(r, Yaw(expected.yaw))), 1.0f, 1e-5f) << "turned " << expected.yaw;
    EXPECT_NEAR(glm::distance(t.InverseTransformPoint(p), glm::vec3(0)), 0.0f, 1e-4f)
        << "its own position is its local origin";
    // The fourth column of the matrix is its translation, so the matrix and Position() have to
    // agree.
    EXPECT_NEAR(glm::distance(glm::vec3(t.LocalToWorld()[3]), p), 0.0f, 1e-4f);
}

// Poses are read before each change too, so a world pose kept from before a change would show.
TEST(Transform, WorldPosesFollowChangesAtEachLevelOfAThreeDeepHierarchy) {
    using Change = std::function<void(Hierarchy&)>;
    struct Case {
        const char* name;
        Change change;
        Pose root, middle, leaf;
    };
    // Each row gives the change and then the world poses of root, middle and leaf after it. Take
    // "middle scaled": Middle itself stays put, as its own scale acts only on its children, and
    // Leaf's offset grows to 1 * 3 * 2 = 6, from z -2 to -8.
    const Case cases[] = {
        {"unchanged", [](Hierarchy&) {}, {{10, 0, 0}, 90}, {{10, 0, -2}, 180}, {{10, 0, -4}, 180}},
        {"root moved",
         [](Hierarchy& h) {
             h.root.SetLocalPosition({0, 0, 0});
         },
         {{0, 0, 0}, 90},
         {{0, 0, -2}, 180},
         {{0, 0, -4}, 180}},
        {"root turned",
         [](Hierarchy& h) { h.root.SetLocalRotation(Yaw(0)); },
         {{10, 0, 0}, 0},
         {{12, 0, 0}, 90},
         {{14, 0, 0}, 90}},
        {"root scaled",
         [](Hierarchy& h) { h.root.SetLocalScale(glm::vec3(1)); },
         {{10, 0, 0}, 90},
         {{10, 0, -1}, 180},
         {{10, 0, -2}, 180}},
        {"root moved twice, read between",
         [](Hierarchy& h) {
             h.root.SetLocalPosition({0, 0, 0});
             (void)h.root.Position();
             // The read just before may have stored a fresh pose, so this second change has to
             // make it invalid once more.
             h.root.SetLocalPosition({0, 1, 0});
         },
         {{0, 1, 0}, 90},
         {{0, 1, -2}, 180},
         {{0, 1, -4}, 180}},
        {"middle moved",
         [](Hierarchy& h) {
             h.middle.SetLocalPosition({0, 0, 0});
         },
         {{10, 0, 0}, 90},
         {{10, 0, 0}, 180},
         {{10, 0, -2}, 180}},
        {"middle turned",
         [](Hierarchy& h) { h.middle.SetLocalRotation(Yaw(0)); },
         {{10, 0, 0}, 90},
         {{10, 0, -2}, 90},
         {{12, 0, -2}, 90}},
        {"middle scaled",
         [](Hierarchy& h) { h.middle.SetLocalScale(glm::vec3(3)); },
         {{10, 0, 0}, 90},
         {{10, 0, -2}, 180},
         {{10, 0, -8}, 180}},
        {"middle placed in the world",
         [](Hierarchy& h) {
             // Only the position is given in world terms: Middle keeps yaw 180, and Leaf keeps its
             // offset of (0,0,-2) from it.
             h.middle.SetPosition({0, 5, 0});
         },
         {{10, 0, 0}, 90},
         {{0, 5, 0}, 180},
         {{0, 5, -2}, 180}},
        {"middle turned in the world",
         [](Hierarchy& h) { h.middle.SetRotation(Yaw(0)); },
         {{10, 0, 0}, 90},
         {{10, 0, -2}, 0},
         {{10, 0, 0}, 0}},
        {"middle's euler angles set",
         [](Hierarchy& h) {
             // World angles, not local ones: under a root at 90 the local yaw has to become 180.
             // Yaw 270 turns +z to -x, so Leaf sits 2 to the left, at x = 8.
             h.middle.SetEulerAngles({0, 270, 0});
         },
         {{10, 0, 0}, 90},
         {{10, 0, -2}, 270},
         {{8, 0, -2}, 270}},
        {"leaf moved",
         [](Hierarchy& h) {
             h.leaf.SetLocalPosition({0, 0, 0});
         },
         {{10, 0, 0}, 90},
         {{10, 0, -2}, 180},
         {{10, 0, -2}, 180}},
        {"leaf placed and turned in the world",
         [](Hierarchy& h) {
             h.leaf.SetPositionAndRotation({3, 3, 3}, Yaw(45));
         },
         {{10, 0, 0}, 90},
         {{10, 0, -2}, 180},
         {{3, 3, 3}, 45}},
        {"leaf turned",
         [](Hierarchy& h) { h.leaf.SetLocalRotation(Yaw(90)); },
         {{10, 0, 0}, 90},
         {{10, 0, -2}, 180},
         {{10, 0, -4}, 270}},
        // The world scale is not kept: Middle leaves a parent of scale 2 with its local scale of 1.
        {"middle detached keeping its world pose, then the root moved",
         [](Hierarchy& h) {
             // Without the root's scale of 2, Leaf's offset shrinks from 2 to 1, hence z = -3. The
             // root's move afterwards must reach neither of them.
             h.middle.SetParent(nullptr, true);
             h.root.SetLocalPosition({0, 0, 0});
         },
         {{0, 0, 0}, 90},
         {{10, 0, -2}, 180},
         {{10, 0, -3}, 180}},
        {"middle moved to another root keeping its locals",
         [](Hierarchy& h) { h.middle.SetParent(&h.other, false); },
         {{10, 0, 0}, 90},
         {{1, 0, 0}, 90},
         {{2, 0, 0}, 90}},
        {"other moved after middle went to it",
         [](Hierarchy& h) {
             h.middle.SetParent(&h.other, false);
             (void)h.leaf.Position();
             // Middle has to be told of changes by its new parent: the move adds 5 to z for both
             // Middle and Leaf, though Leaf's pose was read just before.
             h.other.SetLocalPosition({0, 0, 5});
         },
         {{10, 0, 0}, 90},
         {{1, 0, 5}, 90},
         {{2, 0, 5}, 90}},
        {"leaf moved up to the root keeping its world pose, then middle moved",
         [](Hierarchy& h) {
             h.leaf.SetParent(&h.root, true);
             // Leaf no longer hangs from Middle, so it stays at z = -4 while Middle goes to the
             // root's position.
             h.middle.SetLocalPosition({0, 0, 0});
         },
         {{10, 0, 0}, 90},
         {{10, 0, 0}, 180},
         {{10, 0, -4}, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestApplication app;
        Hierarchy h(*app);
        // Read from the leaf upwards, so that its pose can't lean on an earlier check having read
        // its parents.
        ExpectPose(h.leaf, {{10, 0, -4}, 180}, "leaf before");
        ExpectPose(h.middle, {{10, 0, -2}, 180}, "middle before");
        ExpectPose(h.root, {{10, 0, 0}, 90}, "root before");

        c.change(h);

        ExpectPose(h.root, c.root, "root");
        ExpectPose(h.middle, c.middle, "middle");
        ExpectPose(h.leaf, c.leaf, "leaf");
    }
}

TEST(Transform, ChildrenOfADestroyedObjectGoWithItAndItsParentKeepsTheRest) {
    TestApplication app;
    Hierarchy h(*app);
    auto& sibling = app->CreateObject("Sibling").GetTransform();
    sibling.SetParent(&h.root, false);
    sibling.SetLocalPosition({0, 0, 1});
    (void)h.leaf.Position();

    app->Destroy(h.middle.Owner());
    // Destroy takes effect at the end of a frame, so one has to pass before the children are
    // counted.
    app.Frames(1);
    ASSERT_EQ(h.root.Children().size(), 1u);
    EXPECT_EQ(h.root.Children().front(), &sibling);
    EXPECT_EQ(app->ObjectCount(), 3u) << "Root, Sibling and Other remain";

    // The root must still reach the child it kept: Sibling's (0,0,1) is scaled to 2 and turned 90
    // degrees to (2,0,0).
    h.root.SetLocalPosition({0, 0, 0});
    ExpectPose(sibling, {{2, 0, 0}, 90}, "sibling");
}

}  // namespace
