/*
 * Maps content names to files under one root folder and keeps what it has parsed in memory.
 * Templates, scenes and sprite sheets pass through LoadJson and its cache; models have a cache of
 * their own, while text resources are read again on each call. Scene entries and sprites are then
 * copied out of the JSON into typed records, and sprites are also indexed by name for FindSprite.
 * Failed JSON and model loads are cached too, so a file repaired later stays missing for this
 * instance.
 */
#include "engine/scene/ContentLibrary.h"

#include <algorithm>
#include <string_view>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/render/Model.h"

namespace engine {

namespace {
// Names come from templates, scene files and peers: a name may reach into sub-folders of its own
// folder, never out of it.
bool IsContentName(const std::string& name) {
    // The length 2 is given because the second character is a NUL, which would end a plain
    // literal. A NUL could cut a path short, and a backslash is a separator on Windows.
    if (name.empty() || name.front() == '/' ||
        name.find_first_of(std::string("\\\0", 2)) != std::string::npos) {
        return false;
    }
    std::size_t start = 0;
    // The bound is inclusive so that a trailing slash is seen: for "a/" start reaches 2, the size,
    // and the empty segment there is refused. "ui/shop" gives "ui" and "shop", then start is 8 and
    // the loop ends.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view segment(name.data() + start, end - start);
        if (segment.empty() || segment == "." || segment == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}
}  // namespace

ContentLibrary::ContentLibrary(std::filesystem::path root, Log& log) : _root(std::move(root)), _log(log) {}

std::shared_ptr<const Model> ContentLibrary::LoadModel(const std::string& name) {
    constexpr std::uintmax_t MaxModelBytes = 64u << 20;
    // A null entry is a hit as well, so a refused model is neither read nor logged again.
    if (const auto it = _models.find(name); it != _models.end()) {
        return it->second;
    }
    std::shared_ptr<const Model> model;
    const std::filesystem::path path = _root / "models" / (name + ".glb");
    // With an error code, file_size reports a missing file here instead of throwing.
    std::error_code error;
    if (!IsContentName(name)) {
        _log.Error("Model " + name + " is not a valid model name.");
    } else if (const auto size = std::filesystem::file_size(path, error); error || size > MaxModelBytes) {
        _log.Error("Model " + name + " was not found or is larger than 64 MB.");
    } else if (const auto bytes = ReadWholeFile(path); !bytes) {
        _log.Error("Model " + name + " could not be read.");
    } else {
        auto result = LoadGlbModel(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
        if (result.model) {
            model = std::make_shared<const Model>(std::move(*result.model));
        } else {
            _log.Error("Model " + name + " couldn't be loaded: " + result.error);
        }
    }
    _models[name] = model;
    return model;
}

const nlohmann::json* ContentLibrary::LoadJson(const std::filesystem::path& relative) {
    const std::string key = relative.generic_string();
    auto it = _jsonCache.find(key);
    if (it == _jsonCache.end()) {
        std::optional<nlohmann::json> parsed;
        if (const auto text = ReadWholeFile(_root / relative)) {
            try {
                parsed = nlohmann::json::parse(*text);
            } catch (const nlohmann::json::exception& e) {
                _log.Error("Content file " + key + " is not valid JSON: " + e.what());
            }
        }
        // Stored even when empty. Map nodes stay put as others are added and nothing here erases
        // them, so the returned pointer lasts as long as the library.
        it = _jsonCache.emplace(key, std::move(parsed)).first;
    }
    return it->second ? &*it->second : nullptr;
}

const nlohmann::json* ContentLibrary::Template(const std::string& name) {
    if (!IsContentName(name)) {
        return nullptr;
    }
    return LoadJson(std::filesystem::path("templates") / (name + ".json"));
}

std::optional<std::string> ContentLibrary::TextResource(const std::string& name) const {
    if (!IsContentName(name)) {
        return std::nullopt;
    }
    return ReadWholeFile(_root / "resources" / (name + ".txt"));
}

const std::vector<ContentLibrary::SceneEntry>& ContentLibrary::SceneList() {
    if (!_scenes) {
        // Filled before loading, so a missing or malformed list stays empty and isn't tried again.
        _scenes.emplace();
        if (const auto* list = LoadJson("scenes/scenes.json")) {
            try {
                for (const auto& s : list->at("scenes")) {
                    _scenes->push_back({s.at("index").get<int>(), s.at("name").get<std::string>(),
                                        s.at("file").get<std::string>()});
                }
            } catch (const nlohmann::json::exception& e) {
                _log.Error(std::string("Scene list is malformed: ") + e.what());
                // One bad entry discards the whole list, rather than leaving the entries before
                // it.
                _scenes->clear();
            }
        }
    }
    return *_scenes;
}

const ContentLibrary::SceneEntry* ContentLibrary::FindScene(int index) {
    for (const auto& s : SceneList()) {
        if (s.index == index) {
            return &s;
        }
    }
    return nullptr;
}

const nlohmann::json* ContentLibrary::SceneFile(int index) {
    const SceneEntry* entry = FindScene(index);
    return entry ? LoadJson(std::filesystem::path("scenes") / entry->file) : nullptr;
}

const std::vector<ContentLibrary::Sprite>& ContentLibrary::SpriteSheet(const std::string& sheetName) {
    auto it = _sheets.find(sheetName);
    if (it != _sheets.end()) {
        return it->second;
    }
    std::vector<Sprite> sprites;
    if (const auto* sheet = !IsContentName(sheetName)
                                ? nullptr
                                : LoadJson(std::filesystem::path("sprites") / (sheetName + ".json"))) {
        try {
            for (const auto& s : sheet->at("sprites")) {
                // The name is required. A missing color gives opaque white, but a present one of
                // the wrong kind throws and empties the sheet.
                Sprite sprite{s.at("name").get<std::string>(), s.value("image", std::string()),
                              s.value("label", std::string()),
                              s.value("color", std::array<float, 4>{1, 1, 1, 1})};
                sprites.push_back(sprite);
            }
        } catch (const nlohmann::json::exception& e) {
            _log.Error("Sprite sheet " + sheetName + " is malformed: " + e.what());
            sprites.clear();
        }
    }
    for (const auto& s : sprites) {
        // emplace keeps the first sprite of a name, so of two sheets sharing one, the sheet loaded
        // earlier wins. The copies must be made before sprites is moved below.
        _spritesByName.emplace(s.name, s);
    }
    return _sheets.emplace(sheetName, std::move(sprites)).first->second;
}

const ContentLibrary::Sprite* ContentLibrary::FindSprite(const std::string& spriteName) {
    if (!_spritesByName.contains(spriteName)) {
        // A sprite named "<sheet>_<n>" or standing alone as "<name>.json" loads its sheet on demand.
        const auto underscore = spriteName.rfind('_');
        // The last underscore splits the name: "hero_walk_3" tries the sheet "hero_walk", then
        // "hero_walk_3" itself.
        if (underscore != std::string::npos) {
            SpriteSheet(spriteName.substr(0, underscore));
        }
        SpriteSheet(spriteName);
    }
    const auto it = _spritesByName.find(spriteName);
    return it == _spritesByName.end() ? nullptr : &it->second;
}

}  // namespace engine
