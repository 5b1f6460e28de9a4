#include <gtest/gtest.h>

#include <string>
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
constexpr float ShortFrame = 0.003f;  // six of them make no physics step

TEST(Lifecycle, ActiveObjectRunsTheWholeOrder) {
    Lines log;  // outlives the application, whose teardown still writes to it
    TestApplication app;
    auto& object = app->CreateObject("A");
    object.AddComponent<Journal>(log, "a");
    EXPECT_EQ(log, (Lines{"a.Awake", "a.OnEnable"})) << "an active object wakes as the component is added";

    log.clear();
    app->Step(0.02f);
    EXPECT_EQ(log, (Lines{"a.Start", "a.Update", "a.FixedUpdate", "a.LateUpdate"}));

    log.clear();
    app->Step(0.01f);
    EXPECT_EQ(log, (Lines{"a.Update", "a.LateUpdate"})) << "no fixed step due after 0.01 s";

    log.clear();
    struct Destroyer : engine::Component {
        void Update(float) override { App().Destroy(Object()); }
    };
    object.AddComponent<Destroyer>();
    log.clear();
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
    child.AddComponent<Journal>(log, "c");
    app.Frames(2, ShortFrame);
    EXPECT_TRUE(log.empty()) << "nothing runs under an inactive parent";

    child.SetActive(false);
    parent.SetActive(true);
    app.Frames(1, ShortFrame);
    EXPECT_TRUE(log.empty()) << "the child itself is still inactive";

    child.SetActive(true);
    EXPECT_EQ(log, (Lines{"c.Awake", "c.OnEnable"}));
    log.clear();
    parent.SetActive(false);
    EXPECT_EQ(log, (Lines{"c.OnDisable"}));
    log.clear();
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
                done = true;
                Object().AddComponent<Journal>(*log, "late");
            }
        }
    };
    Lines log;  // outlives the application, whose teardown still writes to it
    TestApplication app;
    app->CreateObject("A").AddComponent<Spawner>().log = &log;
    app.Frames(1, ShortFrame);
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
    engine::Ref<engine::GameObject> parentRef = &parent;
    engine::Ref<Journal> childRef = &childJournal;
    engine::Ref<engine::Transform> transformRef = &child.GetTransform();
    app.Frames(1, ShortFrame);
    log.clear();

    struct Killer : engine::Component {
        engine::GameObject* target = nullptr;
        void Update(float) override {
            if (target) {
                App().Destroy(*std::exchange(target, nullptr));
            }
        }
    };
    app->CreateObject("Killer").AddComponent<Killer>().target = &parent;
    app->Step(ShortFrame);

    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(transformRef.Get(), nullptr);
    EXPECT_EQ(app->Find("Child"), nullptr);
    EXPECT_EQ(app->ObjectCount(), 1u);
    // Disable runs top down, destroy bottom up.
    EXPECT_EQ(log, (Lines{"p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate", "p.OnDisable",
                          "c.OnDisable", "c.OnDestroy", "p.OnDestroy"}));
}

TEST(Lifecycle, FindSkipsInactiveAndDoomedObjects) {
    TestApplication app;
    auto& a = app->CreateObject("Thing");
    a.SetActive(false);
    EXPECT_EQ(app->Find("Thing"), nullptr);
    auto& b = app->CreateObject("Thing");
    EXPECT_EQ(app->Find("Thing"), &b);
    EXPECT_EQ(app->FindObjectOfType<engine::Component>(), nullptr);
}

}  // namespace
