#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/TestApplication.h"

namespace {

using enginetest::TestApplication;

// A second copy of a manager that must stay single removes itself when it wakes.
struct SelfRemover : engine::Component {
    void Awake() override { App().Destroy(Object()); }
};

struct AfterRemover : engine::Component {
    int* woken = nullptr;
    void Awake() override { ++*woken; }
};

// Guards against waking the rest of a tree over an object that an Awake freed.
TEST(DeferredDestroy, AnAwakeThatRemovesItsObjectDuringALoadOrABuildLeavesNothingFreedBehind) {
    TestApplication app;
    int woken = 0;
    app->ComponentTypes().Register<SelfRemover>("SelfRemover");
    app->ComponentTypes().Register("AfterRemover", [&] {
        auto c = std::make_unique<AfterRemover>();
        c->woken = &woken;
        return c;
    });
    const auto content = app.Dir() / "content";
    std::filesystem::create_directories(content / "scenes");
    std::ofstream(content / "scenes/scenes.json")
        << R"({"scenes": [{"index": 0, "name": "M", "file": "M.json"}]})";
    std::ofstream(content / "scenes/M.json") << R"({"objects": [
        {"name": "Copy", "components": [{"type": "SelfRemover"}, {"type": "AfterRemover"}],
         "children": [{"name": "Child", "components": [{"type": "AfterRemover"}]}]},
        {"name": "Next", "components": [{"type": "AfterRemover"}]}]})";

    app->LoadScene(0);
    EXPECT_EQ(app->Find("Copy"), nullptr);
    EXPECT_EQ(app->Find("Child"), nullptr);
    EXPECT_NE(app->Find("Next"), nullptr);
    EXPECT_GE(woken, 1);

    const nlohmann::json copy = {{"name", "Copy"}, {"components", {{{"type", "SelfRemover"}}}}};
    EXPECT_EQ(app->InstantiateJson(copy, "test"), nullptr)
        << "an object that removed itself is not handed out";
    EXPECT_EQ(app->Find("Copy"), nullptr);
    app->Step(0.02f);
}

// Takes another root object with it when it goes.
struct TakesOtherAlong : engine::Component {
    engine::Ref<engine::GameObject> other;
    void OnDisable() override {
        if (engine::GameObject* o = other.Get()) {
            App().Destroy(*o);
        }
    }
};

struct CountsDestroys : engine::Component {
    int* destroyed = nullptr;
    void OnDestroy() override { ++*destroyed; }
};

// Guards against the application's end visiting a root that a going component had already freed.
TEST(DeferredDestroy, AComponentThatDestroysALaterRootAsTheApplicationEndsFreesItOnce) {
    int destroyed = 0;
    {
        TestApplication app;
        auto& first = app->CreateObject("First").AddComponent<TakesOtherAlong>();
        engine::GameObject& later = app->CreateObject("Later");
        later.AddComponent<CountsDestroys>().destroyed = &destroyed;
        first.other = &later;
        app->Step(0.02f);
    }
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
