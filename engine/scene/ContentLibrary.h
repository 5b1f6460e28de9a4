#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Log;
struct Model;

// The authored data of the game, read by name from the content folder:
//   templates/<name>.json   object templates ("Global menu", the avatar, panels)
//   resources/<name>.txt    text resources ("Shop data", "LocalizationData", ...)
//   scenes/scenes.json      the list of scenes by index; scenes/<file> each scene
//   sprites/<sheet>.json    sprite sheets: {"sprites": [{"name": ...}, ...]}
//   models/<name>.glb       3D models (binary glTF): characters and props
// Parsed files are cached; a file that does not parse is logged once and treated as missing.
class ContentLibrary {
public:
    ContentLibrary(std::filesystem::path root, Log& log);

    const std::filesystem::path& Root() const { return _root; }

    const nlohmann::json* Template(const std::string& name);
    std::optional<std::string> TextResource(const std::string& name) const;

    struct SceneEntry {
        int index;
        std::string name;
        std::string file;
    };
    const std::vector<SceneEntry>& SceneList();
    const SceneEntry* FindScene(int index);
    const nlohmann::json* SceneFile(int index);

    struct Sprite {
        std::string name;
        std::string image;           // picture file under sprites/, may be empty
        std::string label;           // short text drawn when there is no picture
        std::array<float, 4> color;  // RGBA tint
    };
    // Every sprite of a sheet, in the sheet's order; empty when the sheet is missing.
    const std::vector<Sprite>& SpriteSheet(const std::string& sheetName);
    const Sprite* FindSprite(const std::string& spriteName);

    // The model of that name, read once; nothing (and one error in the log) when it is missing or the
    // file is refused.
    std::shared_ptr<const Model> LoadModel(const std::string& name);

private:
    const nlohmann::json* LoadJson(const std::filesystem::path& relative);

    std::filesystem::path _root;
    Log& _log;
    std::map<std::string, std::optional<nlohmann::json>> _jsonCache;
    std::optional<std::vector<SceneEntry>> _scenes;
    std::map<std::string, std::vector<Sprite>> _sheets;
    std::map<std::string, Sprite> _spritesByName;
    std::map<std::string, std::shared_ptr<const Model>> _models;  // refused ones stay null
};

}  // namespace engine
