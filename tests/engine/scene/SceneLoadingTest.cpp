/*
 * Writes scene and template JSON into a content folder, has an application load or instantiate it,
 * and checks the objects, component values, wake-ups and log lines that result. Files have to be
 * on disk and component types registered before the call that needs them, so a test sets up its
 * folder first and creates objects afterwards. Bad data shows in two ways: a tree that can't be
 * built gives a null pointer and a log line, while a refused property gives a log line and a tree
 * that is built all the same.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/TestApplication.h"
#include "engine/scene/Property.h"

namespace {

using enginetest::TestApplication;

// An ofstream doesn't create folders, so the parents are made first. The stream is a temporary
// that closes at the end of its statement, which puts the text on disk before the caller goes on.
void WriteContent(const TestApplication& app, const std::string& relative, const std::string& text) {
    const auto path = app.Dir() / "content" / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Counts wake-ups and destructions so a test can tell that a failed build left nothing behind.
struct Counter : engine::Component {
    // Both pointers must be set before the component wakes, as Awake and OnDestroy dereference
    // them unchecked; the factory in ContentScene does it.
    int* awakes = nullptr;
    int* destroys = nullptr;
    int value = 0;
    // A missing key keeps the current value; a value of the wrong kind makes p.value throw.
    void Configure(const nlohmann::json& p) override { value = p.value("value", value); }
    void Awake() override { ++*awakes; }
    void OnDestroy() override { ++*destroys; }
};

// The registered factory captures this and each Counter it makes points at the two totals, so a
// ContentScene has to stay at one address while its application runs.
struct ContentScene {
    TestApplication app;
    int awakes = 0;
    int destroys = 0;

    ContentScene() {
        app->ComponentTypes().Register("Counter", [this] {
            auto c = std::make_unique<Counter>();
            c->awakes = &awakes;
            c->destroys = &destroys;
            return c;
        });
        // LoadScene takes the index given here, and each file is named relative to the scenes
        // folder.
        WriteContent(app, "scenes/scenes.json",
                     R"({"scenes": [{"index": 0, "name": "Menu", "file": "Menu.json"},
                                    {"index": 1, "name": "Park", "file": "Park.json"}]})");
        WriteContent(
            app, "scenes/Menu.json",
            R"({"objects": [{"name": "Manager", "components": [{"type": "Counter"}]}, {"name": "Logo"}]})");
        WriteContent(app, "scenes/Park.json", R"({"objects": [{"name": "Tree", "template": "Tree"}]})");
        // One Tree holds two Counters, on the root and on Leaves, so building it adds two to
        // awakes. The different values 1 and 2 tell the two apart.
        WriteContent(
            app, "templates/Tree.json",
            R"({"name": "Tree", "tag": "Scenery", "layer": 4, "components": [{"type": "Counter", "value": 1}],
                         "children": [{"name": "Leaves", "components": [{"type": "Counter", "value": 2}]}]})");
        // The override goes by component type and reaches the root only: its Counter goes from 1
        // to 5, while the Counter on Leaves keeps 2.
        WriteContent(app, "templates/BigTree.json",
                     R"({"template": "Tree", "name": "BigTree", "overrides": {"Counter": {"value": 5}}})");
    }
};

TEST(SceneLoading, PersistentObjectsSurviveAndTheRestIsReplaced) {
    ContentScene s;
    std::vector<int> loaded;
    auto subscription = s.app->SceneLoadedEvent().Subscribe([&](int index) { loaded.push_back(index); });
    s.app->LoadScene(0);
    ASSERT_NE(s.app->Find("Manager"), nullptr);
    s.app->DontDestroyOnLoad(*s.app->Find("Manager"));
    EXPECT_EQ(s.app->ActiveSceneName(), "Menu");

    // Asks for the next scene from inside an Update, while the component that asks belongs to the
    // scene being replaced. One Step has to finish both the frame and the load.
    struct Loader : engine::Component {
        void Update(float) override { App().LoadScene(1); }
    };
    auto& loader = s.app->Find("Logo")->AddComponent<Loader>();
    (void)loader;
    s.app->Step(0.01f);

    EXPECT_EQ(loaded, (std::vector<int>{0, 1}));
    EXPECT_EQ(s.app->ActiveSceneIndex(), 1);
    EXPECT_NE(s.app->Find("Manager"), nullptr) << "kept across the load";
    EXPECT_EQ(s.app->Find("Logo"), nullptr);
    auto* tree = s.app->Find("Tree");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->Tag(), "Scenery");
    EXPECT_EQ(tree->Layer(), 4);
    EXPECT_NE(tree->FindChild("Leaves"), nullptr);
    // One wake-up is Manager's in Menu, two are Tree's and Leaves' in Park. A fourth would mean
    // that the kept Manager was woken again.
    EXPECT_EQ(s.awakes, 3);
}

TEST(SceneLoading, UnknownSceneIsReportedAndNothingChanges) {
    ContentScene s;
    s.app->LoadScene(0);
    // The scene list has entries for 0 and 1 only. The index must be looked up before the old
    // scene is dropped, or Logo would be gone below.
    s.app->LoadScene(7);
    EXPECT_TRUE(s.app->GetLog().Contains("Scene with build index 7 couldn't be loaded."));
    EXPECT_EQ(s.app->ActiveSceneIndex(), 0);
    EXPECT_NE(s.app->Find("Logo"), nullptr);
}

TEST(TemplateInstantiation, BuildsTreesWithInheritanceOverridesAndPlacement) {
    ContentScene s;
    auto* big = s.app->Instantiate("BigTree", glm::vec3(1, 2, 3));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->Name(), "BigTree");
    EXPECT_EQ(big->GetTransform().Position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(big->GetComponent<Counter>()->value, 5);
    EXPECT_EQ(big->FindChild("Leaves")->GetComponent<Counter>()->value, 2);
}

TEST(TemplateInstantiation, GivenRotationIsInPlaceWhenTheTreeWakes) {
    // Regression guard: the rotation used to be applied only after Awake and OnEnable had run.
    struct Facing : engine::Component {
        glm::vec3 forwardAtAwake{0.0f};
        void Awake() override { forwardAtAwake = GetTransform().Forward(); }
    };
    ContentScene s;
    s.app->ComponentTypes().Register<Facing>("Facing");
    const auto definition =
        nlohmann::json::parse(R"({"rotation": [0, 45, 0], "components": [{"type": "Facing"}]})");
    // The rotation passed in replaces the one in the definition. Yaw 90 turns forward to (1, 0,
    // 0); the definition's 45, or a sum of 135, would give x of about 0.71.
    auto* object = s.app->InstantiateJson(definition, "facing", std::nullopt, engine::EulerDegrees(0, 90, 0));
    ASSERT_NE(object, nullptr);
    const glm::vec3 forward = object->GetComponent<Facing>()->forwardAtAwake;
    EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-5f);
}

TEST(TemplateInstantiation, FailureLogsAndLeavesNothingHalfBuilt) {
    ContentScene s;
    // The unknown type sits in the last child, so the root and Ok come before it in the
    // definition. Their Counters would raise awakes if objects woke one by one instead of after
    // the whole tree is built.
    WriteContent(s.app, "templates/Broken.json",
                 R"({"name": "Broken", "components": [{"type": "Counter"}],
                     "children": [{"name": "Ok", "components": [{"type": "Counter"}]},
                                  {"name": "Bad", "components": [{"type": "NoSuchComponent"}]}]})");
    // Names itself as its base, so following the chain of bases without a check would never end.
    WriteContent(s.app, "templates/Cycle.json", R"({"template": "Cycle"})");
    WriteContent(s.app, "templates/NotJson.json", R"({"name": )");
    const std::size_t before = s.app->ObjectCount();
    struct Case {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"Broken", "Can't build template Broken: unknown component type NoSuchComponent"},
        {"Cycle", "Can't build template Cycle"},
        {"Missing", "Template Missing was not found."},
        {"NotJson", "Template NotJson was not found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(s.app->Instantiate(c.name), nullptr);
        EXPECT_TRUE(s.app->GetLog().Contains(c.message));
        // Counted right after the call with no frame in between, so leftovers may not wait for the
        // end of a frame to be removed.
        EXPECT_EQ(s.app->ObjectCount(), before);
    }
    EXPECT_EQ(s.awakes, 0) << "nothing woke";
    EXPECT_EQ(s.destroys, 0) << "so nothing is torn down either";
}

// A property of the wrong kind used to drop the whole tree; now it costs only itself.
TEST(TemplateInstantiation, APropertyOfTheWrongKindKeepsItsDefaultAndTheTreeIsBuilt) {
    struct Pair : engine::Component {
        int first = 1;
        int second = 2;
        // The text in first makes p.value throw before second is read. Getting 20 into second
        // therefore takes another call of Configure, without the refused key.
        void Configure(const nlohmann::json& p) override {
            first = p.value("first", first);
            second = p.value("second", second);
        }
    };
    ContentScene s;
    s.app->ComponentTypes().Register<Pair>("Pair");
    // Replaces the Tree.json written by ContentScene, which works because nothing has read that
    // template yet.
    WriteContent(s.app, "templates/Tree.json",
                 R"({"name": "Tree", "components": [{"type": "Counter", "value": 3}],
                     "children": [{"name": "Leaf", "components": [{"type": "Pair", "first": "many", "second": 20}]}]})");
    auto* tree = s.app->Instantiate("Tree");
    ASSERT_NE(tree, nullptr);
    const auto* pair = tree->FindChild("Leaf")->GetComponent<Pair>();
    EXPECT_EQ(pair->first, 1) << "the refused property keeps its default";
    EXPECT_EQ(pair->second, 20) << "the good one beside it is taken";
    EXPECT_EQ(tree->GetComponent<Counter>()->value, 3);
    ASSERT_EQ(s.app->GetLog().Errors().size(), 1u);
    EXPECT_TRUE(s.app->GetLog().Contains(
        R"(Component Pair on Leaf in template Tree: property "first" = "many" is refused)"));
}

TEST(TemplateInstantiation, DeclaredPropertiesNameEveryRefusedKeyAndReadTheRest) {
    struct Range : engine::Component {
        float low = 0;
        float high = 1;
        std::string label = "none";
        void Configure(const nlohmann::json& p) override {
            engine::ReadProperties(p, {{"low", low, engine::NonNegative}, {"high", high}, {"label", label}});
            // Written as a negation so that a NaN on either side is refused too; high < low would
            // let it pass.
            if (!(low <= high)) {
                engine::RefuseTogether({"low", "high"}, "high is below low");
            }
        }
    };
    ContentScene s;
    s.app->ComponentTypes().Register<Range>("Range");
    WriteContent(
        s.app, "templates/Gauge.json",
        R"({"name": "Gauge", "components": [{"type": "Range", "low": -1, "high": "x", "label": "fuel"}],
                     "children": [{"name": "Needle", "components": [{"type": "Range", "low": 5, "high": 2}]}]})");
    // On Gauge, low and high are refused one by one and label is still read. On Needle, 5 and 2
    // are each acceptable and fail only as a pair.
    auto* gauge = s.app->Instantiate("Gauge");
    ASSERT_NE(gauge, nullptr);
    const auto* range = gauge->GetComponent<Range>();
    EXPECT_EQ(range->low, 0);
    EXPECT_EQ(range->high, 1);
    EXPECT_EQ(range->label, "fuel");
    const auto* needle = gauge->FindChild("Needle")->GetComponent<Range>();
    // The fields already hold 5 and 2 when Configure refuses them, so getting back to 0 and 1
    // can't be left to Configure itself.
    EXPECT_EQ(needle->low, 0) << "values that do not fit together both keep their defaults";
    EXPECT_EQ(needle->high, 1);
    const auto errors = s.app->GetLog().Errors();
    // Two refused keys on Gauge and two on Needle, with one line for each key even where a pair is
    // refused together.
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_TRUE(s.app->GetLog().Contains(
        R"(Component Range on Gauge in template Gauge: property "low" = -1 is refused (must not be negative))"));
    EXPECT_TRUE(s.app->GetLog().Contains(R"(property "high" = "x" is refused)"));
    EXPECT_TRUE(s.app->GetLog().Contains(
        R"(Component Range on Needle in template Gauge: property "high" = 2 is refused (high is below low))"));
}

TEST(TemplateInstantiation, NamesCannotReachOutsideTheTemplatesFolder) {
    // Template names arrive from peers; a name must not read other files of the disk.
    ContentScene s;
    // Lies one level above templates, where the two names with dots would lead if they were simply
    // joined to that folder. The ui folder made next lets the second of them resolve as a path.
    WriteContent(s.app, "secret.json", R"({"name": "Secret"})");
    WriteContent(s.app, "templates/ui/Panel.json", R"({"name": "Panel"})");
    // The absolute name is a case of its own: joining an absolute path to a folder with
    // std::filesystem drops the folder.
    for (const char* name : {"../secret", "ui/../../secret", "/etc/hostname", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(s.app->Instantiate(name), nullptr);
    }
    EXPECT_EQ(s.app->Find("Secret"), nullptr);
    EXPECT_NE(s.app->Instantiate("ui/Panel"), nullptr) << "sub-folders stay reachable";
}

// Guards against applications that were handed one library and still read their own, or a library
// that goes with the application that read a file first.
TEST(TemplateInstantiation, ApplicationsSharingTheirContentReadEachFileOnceAndOutliveEachOther) {
    TestApplication place;
    WriteContent(place, "templates/Tree.json", R"({"name": "Tree"})");
    // Declared before the library and the applications, so it is destroyed after them.
    engine::Log contentLog;
    const auto content = std::make_shared<engine::ContentLibrary>(place.Dir() / "content", contentLog);
    // Each application gets its own data folder but the same content folder and the same library.
    // With contentDir set as well, one that ignored the library would still find the files while
    // they exist.
    const auto open = [&](const std::string& name) {
        engine::AppConfig config;
        config.dataDir = place.Dir() / name;
        config.contentDir = place.Dir() / "content";
        config.content = content;
        return std::make_unique<engine::Application>(std::move(config));
    };
    auto first = open("first");
    auto second = open("second");
    ASSERT_NE(first->Instantiate("Tree"), nullptr);
    // From here on Tree can only come from what the library holds; an application reading the disk
    // for itself would fail below.
    std::filesystem::remove(place.Dir() / "content" / "templates" / "Tree.json");

    EXPECT_NE(second->Instantiate("Tree"), nullptr) << "the file was read once, for both";
    first.reset();
    EXPECT_NE(second->Instantiate("Tree"), nullptr) << "the content stays with those still using it";
}

}  // namespace
