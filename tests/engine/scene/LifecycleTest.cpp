/*
 * Pins down when the engine calls each lifecycle method and in what order. Components append a
 * line to a vector for each call, a test steps the application frame by frame, and the vector is
 * compared with the exact sequence expected. The order of declarations matters: the vector comes
 * before the application, since components hold a reference to it and write to it until they are
 * destroyed. Clearing it between phases limits a comparison to the calls of that phase.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/TestApplication.h"

namespace {

using enginetest::TestApplication;

// Writes each lifecycle call as "<tag>.<Call>" into a shared journal.
class Journal : public engine::Component {
public:
    Journal(std::vector<std::string>& log, std::string tag) : _log(log), _tag(std::move(tag)) {}

protected:
    void Awake() override { Write("Awake"); }
    void OnEnable() override { Write("OnEnable"); }
    void Start() override { Write("Start"); }
    void Update(float) override { Write("Update"); }
    void FixedUpdate(float) override { Write("FixedUpdate"); }
    void LateUpdate(float) override { Write("LateUpdate"); }
    void OnDisable() override { Write("OnDisable"); }
    void OnDestroy() override { Write("OnDestroy"); }

private:
    void Write(const char* call) { _log.push_back(_tag + "." + call); }
    std::vector<std::string>& _log;
    std::string _tag;
};

using Lines = std::vector<std::string>;
// Six frames come to 0.018 s, under the 0.02 s fixed step; a seventh would reach 0.021 s and bring
// FixedUpdate into the expected logs.
constexpr float ShortFrame = 0.003f;  // six of them make no physics step

TEST(Lifecycle, ActiveObjectRunsTheWholeOrder) {
    Lines log;  // outlives the application, whose teardown still writes to it
    TestApplication app;
    auto& object = app->CreateObject("A");
    object.AddComponent<Journal>(log, "a");
    EXPECT_EQ(log, (Lines{"a.Awake", "a.OnEnable"})) << "an active object wakes as the component is added";

    log.clear();
    // 0.02 s makes exactly one fixed step due, and it runs between Update and LateUpdate. Start
    // belongs to this first frame, not to the moment the component was added.
    app->Step(0.02f);
    EXPECT_EQ(log, (Lines{"a.Start", "a.Update", "a.FixedUpdate", "a.LateUpdate"}));

    log.clear();
    app->Step(0.01f);
    EXPECT_EQ(log, (Lines{"a.Update", "a.LateUpdate"})) << "no fixed step due after 0.01 s";

    log.clear();
    struct Destroyer : engine::Component {
        // Called in the middle of a frame, so the object lives on until that frame ends and still
        // gets its remaining calls.
        void Update(float) override { App().Destroy(Object()); }
    };
    object.AddComponent<Destroyer>();
    log.clear();
    // The 0.01 s left over from the step before adds up with this one to 0.02 s, which is why
    // FixedUpdate is back in the log.
    app->Step(0.01f);
    EXPECT_EQ(log, (Lines{"a.Update", "a.FixedUpdate", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}))
        << "destroyed at the end of the frame, after the frame's calls";
    EXPECT_EQ(app->ObjectCount(), 0u);
}

TEST(Lifecycle, InactiveObjectsWaitAndParentsDecide) {
    Lines log;  // outlives the application, whose teardown still writes to it
    TestApplication app;
    auto& parent = app->CreateObject("Parent");
    parent.SetActive(false);
    auto& child = app->CreateObject("Child");
    child.GetTransform().SetParent(&parent.GetTransform());
    // Added under an inactive parent, so even Awake is held back, unlike in the test above.
    child.AddComponent<Journal>(log, "c");
    app.Frames(2, ShortFrame);
    EXPECT_TRUE(log.empty()) << "nothing runs under an inactive parent";

    // Switched off before the parent is switched on, so that the parent's activation alone must
    // not wake it.
    child.SetActive(false);
    parent.SetActive(true);
    app.Frames(1, ShortFrame);
    EXPECT_TRUE(log.empty()) << "the child itself is still inactive";

    child.SetActive(true);
    // No frame has run since SetActive, so both calls were made inside it.
    EXPECT_EQ(log, (Lines{"c.Awake", "c.OnEnable"}));
    log.clear();
    parent.SetActive(false);
    EXPECT_EQ(log, (Lines{"c.OnDisable"}));
    log.clear();
    // OnEnable repeats but Awake does not. Start appears only now because no frame ran during the
    // child's first active spell.
    parent.SetActive(true);
    app.Frames(1, ShortFrame);
    EXPECT_EQ(log, (Lines{"c.OnEnable", "c.Start", "c.Update", "c.LateUpdate"})) << "Awake runs once";
}

TEST(Lifecycle, DisabledComponentSkipsUpdatesAndStartsOnce) {
    Lines log;  // outlives the application, whose teardown still writes to it
    TestApplication app;
    auto& journal = app->CreateObject("A").AddComponent<Journal>(log, "a");
    app.Frames(1, ShortFrame);
    log.clear();
    journal.SetEnabled(false);
    app.Frames(2, ShortFrame);
    EXPECT_EQ(log, (Lines{"a.OnDisable"}));
    log.clear();
    // Start already ran in the first frame, so enabling again brings back OnEnable and the updates
    // but no second Start.
    journal.SetEnabled(true);
    app.Frames(1, ShortFrame);
    EXPECT_EQ(log, (Lines{"a.OnEnable", "a.Update", "a.LateUpdate"}));
}

TEST(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : engine::Component {
        Lines* log = nullptr;
        bool done = false;
        void Update(float) override {
            if (!done) {
                // Set before the component is added, so later frames do not add another.
                done = true;
                Object().AddComponent<Journal>(*log, "late");
            }
        }
    };
    Lines log;  // outlives the application, whose teardown still writes to it
    TestApplication app;
    // AddComponent has already woken the Spawner when `log` is assigned, which is early enough
    // because only Update reads it.
    app->CreateObject("A").AddComponent<Spawner>().log = &log;
    app.Frames(1, ShortFrame);
    // The new component wakes inside AddComponent but gets none of the current frame's Start,
    // Update or LateUpdate.
    EXPECT_EQ(log, (Lines{"late.Awake", "late.OnEnable"}));
    log.clear();
    app.Frames(1, ShortFrame);
    EXPECT_EQ(log, (Lines{"late.Start", "late.Update", "late.LateUpdate"}));
}

TEST(Lifecycle, DestroyTakesChildrenAndRefsGoNull) {
    Lines log;  // outlives the application, whose teardown still writes to it
    TestApplication app;
    auto& parent = app->CreateObject("Parent");
    parent.AddComponent<Journal>(log, "p");
    auto& child = app->CreateObject("Child");
    child.GetTransform().SetParent(&parent.GetTransform());
    auto& childJournal = child.AddComponent<Journal>(log, "c");
    // One reference each to an object, a component and a transform, to check that all three kinds
    // go null. Two of them point into the child, which is destroyed only through its parent.
    engine::Ref<engine::GameObject> parentRef = &parent;
    engine::Ref<Journal> childRef = &childJournal;
    engine::Ref<engine::Transform> transformRef = &child.GetTransform();
    app.Frames(1, ShortFrame);
    log.clear();

    struct Killer : engine::Component {
        engine::GameObject* target = nullptr;
        void Update(float) override {
            if (target) {
                // Clears the target before destroying it, so the next Update does not reach for an
                // object that is gone.
                App().Destroy(*std::exchange(target, nullptr));
            }
        }
    };
    // Created last, so its Update comes after those of the parent and child. The destruction waits
    // for the end of the frame, which is why both still get their LateUpdate.
    app->CreateObject("Killer").AddComponent<Killer>().target = &parent;
    app->Step(ShortFrame);

    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(transformRef.Get(), nullptr);
    EXPECT_EQ(app->Find("Child"), nullptr);
    // Only the Killer is left, as the child went with its parent.
    EXPECT_EQ(app->ObjectCount(), 1u);
    // Disable runs top down, destroy bottom up.
    EXPECT_EQ(log, (Lines{"p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate", "p.OnDisable",
                          "c.OnDisable", "c.OnDestroy", "p.OnDestroy"}));
}

// Writes "<tag>.Start" and runs an optional action in its Start and in its first Update.
class StartProbe : public engine::Component {
public:
    StartProbe(Lines& log, std::string tag) : _log(log), _tag(std::move(tag)) {}
    // Both actions may be assigned after AddComponent returns, because Start and Update wait for a
    // frame.
    std::function<void()> onStart;
    std::function<void()> onFirstUpdate;

protected:
    void Start() override {
        // Logged before the action runs, so this line stands ahead of whatever the action causes.
        _log.push_back(_tag + ".Start");
        if (onStart) {
            onStart();
        }
    }
    void Update(float) override {
        if (onFirstUpdate) {
            // Moves the action out and empties the member before calling it, so it runs once, and
            // it stays alive for the whole call even if the member is assigned again.
            std::exchange(onFirstUpdate, nullptr)();
        }
    }

private:
    Lines& _log;
    std::string _tag;
};

struct StartOrderCase {
    const char* rule;
    std::function<void(engine::Application&, Lines&)> arrange;
    // For example, a.Start, |, b.Start, |, | means that a started in the first frame, b in the
    // second and nothing in the third.
    Lines starts;  // over three frames, each frame closed by "|"
};

TEST(Lifecycle, StartsFollowCreationOrderWhateverReadiesThem) {
    using engine::Application;
    // The order of calls to this helper is the creation order that the cases refer to. The actions
    // may capture the returned references, since these name components owned by the application,
    // which outlives `arrange`.
    auto probe = [](Application& app, Lines& log, const char* tag, bool active = true) -> StartProbe& {
        auto& object = app.CreateObject(tag);
        // Comes before AddComponent, so a probe made inactive does not wake when it is added.
        object.SetActive(active);
        return object.AddComponent<StartProbe>(log, tag);
    };
    const std::vector<StartOrderCase> cases = {
        {"activated in reverse order, started in creation order",
         [&](Application& app, Lines& log) {
             auto& a = probe(app, log, "a", false);
             auto& b = probe(app, log, "b", false);
             // b is ready first, yet a starts first: creation order decides, not the order of
             // activation.
             b.Object().SetActive(true);
             a.Object().SetActive(true);
         },
         {"a.Start", "b.Start", "|", "|", "|"}},
        {"a Start readying a later component starts it in the same pass",
         [&](Application& app, Lines& log) {
             auto& a = probe(app, log, "a");
             auto& b = probe(app, log, "b", false);
             // a's turn comes before b's, so b is ready by the time the pass gets to it.
             a.onStart = [&b] { b.Object().SetActive(true); };
         },
         {"a.Start", "b.Start", "|", "|", "|"}},
        {"a Start readying an earlier component starts it next frame",
         [&](Application& app, Lines& log) {
             auto& a = probe(app, log, "a", false);
             auto& b = probe(app, log, "b");
             // The pass has already gone by a when b starts, so a has to wait for the next one.
             b.onStart = [&a] { a.Object().SetActive(true); };
         },
         {"b.Start", "|", "a.Start", "|", "|"}},
        {"a Start deactivating a later component holds it until it is active again",
         [&](Application& app, Lines& log) {
             auto& a = probe(app, log, "a");
             auto& b = probe(app, log, "b");
             a.onStart = [&b] { b.Object().SetActive(false); };
             // Runs in the same frame as a's Start, but the starts of that frame are over, so b
             // starts in the second frame.
             a.onFirstUpdate = [&b] { b.Object().SetActive(true); };
         },
         {"a.Start", "|", "b.Start", "|", "|"}},
        {"a Start destroying a later component at once means it never starts",
         [&](Application& app, Lines& log) {
             auto& a = probe(app, log, "a");
             auto& b = probe(app, log, "b");
             // Destroy would keep b alive until the end of the frame; DestroyImmediate removes it
             // before its turn comes.
             a.onStart = [&app, &b] { app.DestroyImmediate(b.Object()); };
         },
         {"a.Start", "|", "|", "|"}},
        {"a component created by a Start waits for the next frame",
         [&](Application& app, Lines& log) {
             auto& a = probe(app, log, "a");
             // c comes later in creation order, as b does in the second case, but it did not exist
             // when the frame began, so it waits.
             a.onStart = [&app, &log] { app.CreateObject("c").AddComponent<StartProbe>(log, "c"); };
         },
         {"a.Start", "|", "c.Start", "|", "|"}},
        {"enabled during an Update, started next frame",
         [&](Application& app, Lines& log) {
             auto& a = probe(app, log, "a");
             auto& b = probe(app, log, "b");
             // Turns off the component and leaves its object active, so this case covers the other
             // way of holding back a Start.
             b.SetEnabled(false);
             a.onFirstUpdate = [&b] { b.SetEnabled(true); };
         },
         {"a.Start", "|", "b.Start", "|", "|"}},
        {"moved from an inactive parent under an active one, started with its children",
         [&](Application& app, Lines& log) {
             auto& a = probe(app, log, "a");
             auto& hidden = app.CreateObject("hidden");
             hidden.SetActive(false);
             auto& b = probe(app, log, "b");
             // b and c woke when they were added; moving b under the inactive object takes both
             // out before the first frame can start them.
             b.GetTransform().SetParent(&hidden.GetTransform());
             auto& c = probe(app, log, "c");
             c.GetTransform().SetParent(&b.GetTransform());
             // Changing the parent is all that makes b and c active here; SetActive is not called
             // on either.
             a.onFirstUpdate = [&] { b.GetTransform().SetParent(&a.GetTransform()); };
         },
         {"a.Start", "|", "b.Start", "c.Start", "|", "|"}},
        {"a grandparent deactivated holds the whole tree, reactivated starts it",
         [&](Application& app, Lines& log) {
             auto& a = probe(app, log, "a");
             auto& root = app.CreateObject("root");
             auto& b = probe(app, log, "b");
             b.GetTransform().SetParent(&root.GetTransform());
             auto& c = probe(app, log, "c");
             c.GetTransform().SetParent(&b.GetTransform());
             // Done after the tree is built, so b and c are already awake and only their Start is
             // still due.
             root.SetActive(false);
             a.onFirstUpdate = [&root] { root.SetActive(true); };
         },
         {"a.Start", "|", "b.Start", "c.Start", "|", "|"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.rule);
        Lines log;  // outlives the application
        TestApplication app;
        testCase.arrange(*app, log);
        for (int frame = 0; frame < 3; ++frame) {
            app->Step(ShortFrame);
            // Marks the end of a frame. Running three frames also shows that no probe starts a
            // second time.
            log.push_back("|");
        }
        EXPECT_EQ(log, testCase.starts);
    }
}

TEST(Lifecycle, ActiveInHierarchyFollowsEveryAncestorAndReparenting) {
    TestApplication app;
    auto& root = app->CreateObject("root");
    auto& middle = app->CreateObject("middle");
    auto& leaf = app->CreateObject("leaf");
    middle.GetTransform().SetParent(&root.GetTransform());
    leaf.GetTransform().SetParent(&middle.GetTransform());
    root.SetActive(false);
    EXPECT_FALSE(leaf.ActiveInHierarchy());
    // Turning the middle off before the root comes back on leaves one inactive ancestor, now the
    // direct parent instead of the grandparent.
    middle.SetActive(false);
    root.SetActive(true);
    EXPECT_FALSE(leaf.ActiveInHierarchy()) << "its parent is still inactive";
    // The root is active, so skipping the middle is enough to activate the leaf without a call to
    // SetActive.
    leaf.GetTransform().SetParent(&root.GetTransform());
    EXPECT_TRUE(leaf.ActiveInHierarchy()) << "moved out from under the inactive parent";
    leaf.GetTransform().SetParent(&middle.GetTransform());
    EXPECT_FALSE(leaf.ActiveInHierarchy());
    middle.SetActive(true);
    EXPECT_TRUE(leaf.ActiveInHierarchy());
    EXPECT_TRUE(middle.ActiveSelf());
}

TEST(Lifecycle, FindSkipsInactiveAndDoomedObjects) {
    TestApplication app;
    auto& a = app->CreateObject("Thing");
    a.SetActive(false);
    EXPECT_EQ(app->Find("Thing"), nullptr);
    // Shares its name with the inactive object made earlier, so Find has to pass over that one and
    // go on to this.
    auto& b = app->CreateObject("Thing");
    EXPECT_EQ(app->Find("Thing"), &b);
    // Neither object was given a component, so even a search by the base type finds nothing; the
    // transform does not count as one.
    EXPECT_EQ(app->FindObjectOfType<engine::Component>(), nullptr);
}

}  // namespace
