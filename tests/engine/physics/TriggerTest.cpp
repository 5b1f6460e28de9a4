/*
 * Checks trigger volumes from end to end: a capsule body moves along x into a static box, and both
 * objects record the enter and exit callbacks they get as text. Each test builds its own scene, in
 * most cases brings the walker to the centre of the volume, then changes one thing and compares
 * the logs. Where a log is read before another step runs, the exit has to come from inside the
 * call that caused it. Comparing a whole log also proves that nothing extra was recorded.
 */
#include <gtest/gtest.h>

#include "engine/core/TestApplication.h"
#include "engine/physics/PhysicsTestScene.h"

namespace {

using namespace enginetest;
using engine::Rigidbody;

// A walker body with a recorder, and a static trigger box 2 m wide centred at x = 5.
struct TriggerScene {
    TestApplication app;
    Rigidbody* walker = nullptr;
    ContactRecorder* walkerLog = nullptr;
    engine::GameObject* portal = nullptr;
    engine::BoxCollider* volume = nullptr;
    ContactRecorder* portalLog = nullptr;

    // The walker starts at x = 0 and the box spans x = 4 to 6, so they do not overlap until a test
    // moves the walker. Both recorders are attached before the first frame, so the logs miss no
    // early contact.
    TriggerScene() {
        walker = &MakeCapsuleBody(*app, "Walker", {0, 1, 0}, false);
        walkerLog = &walker->Object().AddComponent<ContactRecorder>();
        portal = &app->CreateObject("Portal");
        portal->GetTransform().SetPosition({5, 1, 0});
        volume = &portal->AddComponent<engine::BoxCollider>();
        volume->SetSize({2, 2, 2});
        volume->SetTrigger(true);
        portalLog = &portal->AddComponent<ContactRecorder>();
    }

    // Needs a fresh scene, because the distance counts from x = 0: 50 steps of 0.02 s at 5 m/s end
    // at x = 5.
    void WalkInside() {
        walker->SetVelocity({5, 0, 0});
        app.Frames(50, PhysicsStep);  // 5 m: centred in the volume
        walker->SetVelocity({0, 0, 0});
        app.Frames(2, PhysicsStep);
    }
};

TEST(PhysicsTrigger, WalkingThroughEntersOnceAndExitsOnceOnBothObjects) {
    TriggerScene s;
    s.walker->SetVelocity({5, 0, 0});

    s.app.Frames(40, PhysicsStep);  // 4 m: the capsule's front is 0.5 m inside the volume
    EXPECT_EQ(s.walkerLog->events, std::vector<std::string>{"enter:Portal"});
    EXPECT_EQ(s.portalLog->events, std::vector<std::string>{"enter:Walker"});

    s.app.Frames(60, PhysicsStep);  // 10 m: well past it
    EXPECT_EQ(s.walkerLog->events, (std::vector<std::string>{"enter:Portal", "exit:Portal"}));
    EXPECT_EQ(s.portalLog->events, (std::vector<std::string>{"enter:Walker", "exit:Walker"}));
}

TEST(PhysicsTrigger, StandingInsideStaysEnteredWithoutRepeats) {
    TriggerScene s;
    s.WalkInside();
    s.app.Frames(100, PhysicsStep);
    EXPECT_EQ(s.walkerLog->events, std::vector<std::string>{"enter:Portal"});
    EXPECT_EQ(s.portalLog->events, std::vector<std::string>{"enter:Walker"});
}

TEST(PhysicsTrigger, DisablingTheTriggerExitsAtOnceAndEnablingEntersAgain) {
    TriggerScene s;
    s.WalkInside();

    // Both logs are read before the next step, so the exit has to be delivered from within
    // SetEnabled. The five steps that follow check that the simulation does not report the same
    // exit again.
    s.volume->SetEnabled(false);
    EXPECT_EQ(s.walkerLog->Count("exit:Portal"), 1) << "without waiting for a step";
    EXPECT_EQ(s.portalLog->Count("exit:Walker"), 1);
    s.app.Frames(5, PhysicsStep);
    EXPECT_EQ(s.walkerLog->Count("exit:Portal"), 1);

    // The walker has not moved, so a volume that comes back around it counts as a new entry and
    // the enter count goes from 1 to 2.
    s.volume->SetEnabled(true);
    s.app.Frames(2, PhysicsStep);
    EXPECT_EQ(s.walkerLog->Count("enter:Portal"), 2);
    EXPECT_EQ(s.portalLog->Count("enter:Walker"), 2);
}

TEST(PhysicsTrigger, DisablingTheWalkersColliderOrDeactivatingItExits) {
    for (const bool deactivate : {false, true}) {
        SCOPED_TRACE(deactivate ? "object deactivated" : "collider disabled");
        TriggerScene s;
        s.WalkInside();
        if (deactivate) {
            s.walker->Object().SetActive(false);
        } else {
            s.walker->Object().GetComponent<engine::CapsuleCollider>()->SetEnabled(false);
        }
        EXPECT_EQ(s.portalLog->events, (std::vector<std::string>{"enter:Walker", "exit:Walker"}));
        s.app.Frames(5, PhysicsStep);
        EXPECT_EQ(s.portalLog->Count("exit:Walker"), 1);
    }
}

TEST(PhysicsTrigger, DestroyingTheTriggerExitsOnTheOtherObject) {
    TriggerScene s;
    s.WalkInside();
    // The portal takes its collider and recorder with it, so volume and portalLog dangle from here
    // on and only the walker's log may be read.
    s.app->Destroy(*s.portal);  // outside a frame: at once
    EXPECT_EQ(s.walkerLog->events, (std::vector<std::string>{"enter:Portal", "exit:Portal"}));
    s.app.Frames(5, PhysicsStep);
    EXPECT_EQ(s.walkerLog->events.size(), 2u);
}

TEST(PhysicsTrigger, TriggerVolumeOfABodyMeetsStaticTrigger) {
    TriggerScene s;
    // The avatar's own trigger volume, on the same object as its solid capsule.
    auto& own = s.walker->Object().AddComponent<engine::SphereCollider>();
    own.SetTrigger(true);
    own.SetRadius(0.5f);
    // With the capsule off, the sphere is the walker's one enabled collider, so the enter on each
    // side can only come from a trigger meeting a trigger.
    s.walker->Object().GetComponent<engine::CapsuleCollider>()->SetEnabled(false);
    s.WalkInside();
    EXPECT_EQ(s.portalLog->events, std::vector<std::string>{"enter:Walker"});
    EXPECT_EQ(s.walkerLog->events, std::vector<std::string>{"enter:Portal"});
}

TEST(PhysicsTrigger, SwitchingKinematicInsideKeepsTheOverlap) {
    TriggerScene s;
    s.WalkInside();
    // An exit and a second enter caused by either switch would show up in the exact log comparison
    // at the end.
    s.walker->SetKinematic(true);
    s.app.Frames(5, PhysicsStep);
    s.walker->SetKinematic(false);
    s.app.Frames(5, PhysicsStep);
    EXPECT_EQ(s.portalLog->events, std::vector<std::string>{"enter:Walker"});
}

TEST(PhysicsTrigger, StaticGeometryNeverTriggers) {
    TriggerScene s;
    // The crate overlaps the volume completely but has no Rigidbody, and the walker stays out of
    // reach, so an event could only come from the two static colliders.
    auto& crate = s.app->CreateObject("Crate");
    crate.GetTransform().SetPosition({5, 1, 0});
    crate.AddComponent<engine::BoxCollider>();
    s.app.Frames(10, PhysicsStep);
    EXPECT_TRUE(s.portalLog->events.empty());
}

TEST(PhysicsTrigger, KinematicBodyMovedInTriggers) {
    TriggerScene s;
    s.walker->SetKinematic(true);
    // Moves 0.1 m per 0.02 s step, the same 5 m/s as the other tests, and ends at x = 5. The
    // target is set anew before each step.
    for (int i = 1; i <= 50; ++i) {
        s.walker->MovePosition({0.1f * static_cast<float>(i), 1, 0});
        s.app->Step(PhysicsStep);
    }
    s.app.Frames(2, PhysicsStep);
    EXPECT_EQ(s.portalLog->events, std::vector<std::string>{"enter:Walker"});
}

TEST(PhysicsTrigger, CallbackDisablingAnotherColliderIsSafe) {
    // Regression guard: a callback that switches colliders off must not leave dangling pairs behind.
    struct Closer : engine::Component {
        engine::Collider* target = nullptr;
        // Runs while the enter is being delivered and turns off the very volume that caused it.
        // The exit is still expected once on each object.
        void OnTriggerEnter(engine::Collider&) override { target->SetEnabled(false); }
    };
    TriggerScene s;
    auto& closer = s.portal->AddComponent<Closer>();
    closer.target = s.volume;
    s.WalkInside();
    EXPECT_EQ(s.walkerLog->events, (std::vector<std::string>{"enter:Portal", "exit:Portal"}));
    // Counted instead of compared in order, which leaves open how enter and exit interleave on the
    // portal, where two components listen.
    EXPECT_EQ(s.portalLog->Count("exit:Walker"), 1);
}

}  // namespace
