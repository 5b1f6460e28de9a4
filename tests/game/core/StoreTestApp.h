#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/app/Application.h"
#include "engine/core/Files.h"

namespace game::testing {

// An application over a data folder of its own, removed afterwards. Restart builds a new application
// over the same folder, as a second run of the game would. The content folder is the real one unless
// a test gives its own (ContentDir() is a scratch folder for that).
class StoreTestApp {
public:
    explicit StoreTestApp(std::filesystem::path contentDir = GAME_CONTENT_DIR)
        : _root(MakeRoot()), _contentDir(std::move(contentDir)) {
        Restart();
    }
    StoreTestApp(const StoreTestApp&) = delete;
    StoreTestApp& operator=(const StoreTestApp&) = delete;
    ~StoreTestApp() {
        app.reset();
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }

    void Restart() {
        app.reset();
        app = std::make_unique<engine::Application>(engine::AppConfig{
            .dataDir = DataDir(),
            .contentDir = _contentDir,
            .seed = 1,
            .clock = std::make_shared<engine::ManualClock>(),
            .device = device,
        });
    }
    void UseContent(std::filesystem::path contentDir) {
        _contentDir = std::move(contentDir);
        Restart();
    }

    engine::Application& operator*() { return *app; }
    engine::Application* operator->() { return app.get(); }
    std::filesystem::path DataDir() const { return _root / "data"; }
    std::filesystem::path ScratchDir() const { return _root / "scratch"; }
    std::filesystem::path DataFile(const std::string& name) const { return DataDir() / name; }
    std::string ReadData(const std::string& name) const {
        return engine::ReadWholeFile(DataFile(name)).value_or("<missing>");
    }
    void WriteData(const std::string& name, const std::string& bytes) const { Write(DataFile(name), bytes); }

    static void Write(const std::filesystem::path& path, const std::string& bytes) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::shared_ptr<engine::SettableDevice> device = std::make_shared<engine::SettableDevice>();
    std::unique_ptr<engine::Application> app;

private:
    static std::filesystem::path MakeRoot() {
        std::string pattern = (std::filesystem::temp_directory_path() / "game-stores-XXXXXX").string();
        const char* made = ::mkdtemp(pattern.data());
        return made ? std::filesystem::path(made) : std::filesystem::temp_directory_path() / "game-stores";
    }

    std::filesystem::path _root;
    std::filesystem::path _contentDir;
};

}  // namespace game::testing
