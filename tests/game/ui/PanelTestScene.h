/*
 * Builds a small running application on a temporary content directory, so that tests can show,
 * hide and stack real panels without the game's own menus. The constructor writes the scene files,
 * registers the component types, instantiates the overlay, then loads scene 0 and builds the menu,
 * so the panel stack is a registered service before the first menu appears. The recording classes
 * count or note calls while the real show, unfreeze and hide code still runs. Tests reach a panel
 * by its name in the menu that owns it, and the destructor takes down the application before its
 * files.
 */
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/ui/UiComponents.h"
#include "game/ui/NetworkMenu.h"
#include "game/ui/PanelStack.h"
#include "game/ui/UiFrameworkComponents.h"

namespace game::testing {

// A panel that counts what ran on it.
class RecordingPanel : public PanelBase {
public:
    int shows = 0;
    int unfreezes = 0;
    int enables = 0;

    // The count goes up before the base runs, so it tells how often the call was made, not how
    // often it changed the panel.
    void Show() override {
        ++shows;
        PanelBase::Show();
    }
    void UnFreeze() override {
        ++unfreezes;
        PanelBase::UnFreeze();
    }

protected:
    // Unlike Show and UnFreeze, this hook replaces the base one and does not call it.
    void OnEnable() override { ++enables; }
};

// A network menu that notes each hide it hears of.
class RecordingMenu : public NetworkMenu {
public:
    std::vector<std::string> hidden;

    // The base deals with the hide first. Names keep the order of hiding, and a panel hidden twice
    // appears twice.
    void OnPanelHide(PanelBase& panel) override {
        NetworkMenu::OnPanelHide(panel);
        hidden.push_back(panel.Name());
    }
};

// Stands in for the overlay menu: a persistent network menu that owns the panel stack.
class OverlayStandIn : public NetworkMenu {
public:
    PanelStack& Stack() { return *_stack; }
    void HideActivePanels() override {
        NetworkMenu::HideActivePanels();
        _stack->HideActivePanels();
    }

protected:
    void Awake() override {
        // The stack is created and registered before the base Awake, so code run from there can
        // already find it. The service gets a raw pointer; ownership stays with this component.
        _stack = std::make_unique<PanelStack>(App());
        App().Services().Set<PanelStack>(_stack.get());
        // The constructor of PanelTestScene creates the overlay before LoadScene(0) and uses its
        // pointer afterwards, so the object must survive scene loads.
        App().DontDestroyOnLoad(Object());
        NetworkMenu::Awake();
    }
    void OnDestroy() override {
        App().Services().Clear<PanelStack>(_stack.get());
        NetworkMenu::OnDestroy();
    }

private:
    std::unique_ptr<PanelStack> _stack;
};

// Object name and panelName are the same text, because the menus list panels by path, such as
// "Popups/Profile", while Panel() compares Name() with "Profile" alone.
inline nlohmann::json PanelDefinition(const std::string& name) {
    return {{"name", name},
            {"active", false},
            {"components", {{{"type", "RecordingPanel"}, {"panelName", name}}}}};
}

// Two empty scenes, the overlay stand-in with "Lobby" and "Settings", and in scene 0 a menu with
// "Main", "Profile" and "Character".
class PanelTestScene {
public:
    PanelTestScene() : _dir(MakeDir()) {
        WriteScenes();
        engine::AppConfig config;
        config.dataDir = _dir / "data";
        config.contentDir = _dir / "content";
        config.clock = std::make_shared<engine::ManualClock>();
        _app = std::make_unique<engine::Application>(std::move(config));
        // InstantiateJson refers to components by these strings, so every type must be registered
        // before the first object is built.
        auto& types = _app->ComponentTypes();
        engine::RegisterUiComponents(types);
        RegisterUiFrameworkComponents(types);
        types.Register<RecordingPanel>("RecordingPanel");
        types.Register<RecordingMenu>("RecordingMenu");
        types.Register<OverlayStandIn>("OverlayStandIn");

        overlayObject = _app->InstantiateJson(
            {{"name", "Overlay"},
             {"components", {{{"type", "OverlayStandIn"}, {"panels", {"Lobby", "Settings"}}}}},
             {"children", {PanelDefinition("Lobby"), PanelDefinition("Settings")}}},
            "overlay");
        overlay = overlayObject->GetComponent<OverlayStandIn>();
        _app->LoadScene(0);
        BuildMenu();
    }
    ~PanelTestScene() {
        // The application goes first, while its files still exist. The error code makes a failed
        // removal harmless to the destructor, which must not throw.
        _app.reset();
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }

    engine::Application& App() { return *_app; }
    PanelStack& Stack() { return overlay->Stack(); }

    // A test can call this again, for example after another scene load; menuObject and menu then
    // point to the newest menu.
    void BuildMenu() {
        menuObject = _app->InstantiateJson(
            {{"name", "Menu"},
             {"components",
              {{{"type", "RecordingMenu"}, {"panels", {"Main", "Popups/Profile", "Character"}}}}},
             {"children",
              {PanelDefinition("Main"),
               {{"name", "Popups"},
                {"children", {PanelDefinition("Profile"), PanelDefinition("Character")}}}}}},
            "menu");
        menu = menuObject->GetComponent<RecordingMenu>();
    }

    // Returns a reference, so a missing name cannot be answered with null: it records a test
    // failure and throws. The cast throws too if the panel found is not a RecordingPanel.
    RecordingPanel& Panel(NetworkMenu& owner, const std::string& name) {
        for (PanelBase* panel : owner.Panels()) {
            if (panel->Name() == name) {
                return dynamic_cast<RecordingPanel&>(*panel);
            }
        }
        ADD_FAILURE() << "no panel " << name;
        throw std::runtime_error("no panel " + name);
    }
    RecordingPanel& Main() { return Panel(*menu, "Main"); }
    RecordingPanel& Profile() { return Panel(*menu, "Profile"); }
    RecordingPanel& Character() { return Panel(*menu, "Character"); }
    RecordingPanel& Lobby() { return Panel(*overlay, "Lobby"); }
    RecordingPanel& Settings() { return Panel(*overlay, "Settings"); }

    std::vector<PanelBase*> Stacked() { return Stack().Panels(); }

    // Plain pointers to objects the application holds; they must not be used once _app is reset.
    engine::GameObject* overlayObject = nullptr;
    OverlayStandIn* overlay = nullptr;
    engine::GameObject* menuObject = nullptr;
    RecordingMenu* menu = nullptr;

private:
    // Suite, test name and process id keep parallel test processes apart. There is no current test
    // info outside a running test, so the scene must be built inside one, and two scenes alive in
    // the same test would share the directory.
    static std::filesystem::path MakeDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::filesystem::temp_directory_path() /
               ("panel_test_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
                std::to_string(getpid()));
    }
    void WriteScenes() {
        const auto scenes = _dir / "content" / "scenes";
        std::filesystem::create_directories(scenes);
        // Each stream is a temporary that closes at the end of its statement, so the file is
        // complete before the application reads it.
        std::ofstream(scenes / "scenes.json")
            << R"({"scenes": [{"index": 0, "name": "Menu", "file": "menu.json"},
                                                   {"index": 1, "name": "Beach", "file": "beach.json"}]})";
        std::ofstream(scenes / "menu.json") << R"({"objects": []})";
        std::ofstream(scenes / "beach.json") << R"({"objects": []})";
    }

    std::filesystem::path _dir;
    std::unique_ptr<engine::Application> _app;
};

}  // namespace game::testing
