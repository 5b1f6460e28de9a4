#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/app/Application.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponents.h"

namespace engine::testing {

// An application with the widget types registered, in a data folder of its own.
class UiTestApp {
public:
    UiTestApp() : _dir(MakeDir()), _app(Config(_dir)) { RegisterUiComponents(_app.ComponentTypes()); }
    ~UiTestApp() {
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }

    Application& App() { return _app; }

    // Builds an object tree from a template definition; fails the test when it does not build.
    GameObject& Build(const nlohmann::json& definition) {
        GameObject* built = _app.InstantiateJson(definition, "test");
        EXPECT_NE(built, nullptr) << "the definition builds";
        return *built;
    }

    // A widget object with a rectangle of the given size at the given offset from its parent's
    // top-left corner.
    GameObject& Widget(std::string name, Transform* parent, glm::vec2 position, glm::vec2 size) {
        GameObject& o = _app.CreateObject(std::move(name));
        if (parent) {
            o.GetTransform().SetParent(parent, false);
        }
        auto& rect = o.AddComponent<RectTransform>();
        rect.anchorMin = rect.anchorMax = rect.pivot = glm::vec2(0.0f);
        rect.anchoredPosition = position;
        rect.sizeDelta = size;
        return o;
    }

private:
    static std::filesystem::path MakeDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        return std::filesystem::temp_directory_path() / ("ui_test_" + name + "_" + std::to_string(getpid()));
    }
    static AppConfig Config(const std::filesystem::path& dir) {
        AppConfig config;
        config.dataDir = dir;
        config.contentDir = dir / "content";
        config.clock = std::make_shared<ManualClock>();
        return config;
    }

    std::filesystem::path _dir;
    Application _app;
};

}  // namespace engine::testing
