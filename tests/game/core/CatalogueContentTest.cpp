/*
 * Loads the shipped game content into a test application and compares it with what the code asks
 * of it. Most tests start from a ShippedContent, whose constructor registers the component types
 * and then fetches the Linker, so the catalogue is at hand when the test body runs. The catalogue
 * is then matched by id or index against templates, sprites, scenes and the shop. The localisation
 * tests read the content's JSON files straight from disk, walk them recursively, and compare the
 * texts they gather with the localisation table or a list of exceptions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/StoreTestApp.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "game/core/GameClient.h"
#include "game/core/Linker.h"
#include "game/economy/ShopDataManager.h"
#include "game/services/LocalizationManager.h"

// Checks of the shipped content against what the code and the other folders rely on.
namespace game {
namespace {

using testing::StoreTestApp;

struct ShippedContent : StoreTestApp {
    ShippedContent() {
        // The types have to be known before the next line, because fetching the Linker builds the
        // global menu from its template, and that menu holds components of the game.
        RegisterGameComponents(app->ComponentTypes());
        linker = Linker::Instance(*app);
    }
    // Belongs to the global menu object inside the application, not to this fixture. It is null
    // when the menu's template could not be found.
    Linker* linker = nullptr;
};

// Returns the first skinned mesh at or below the model's root, or null when there is none.
// Unskinned meshes, such as rigid parts, are passed over, so the caller measures and animates the
// body itself.
const engine::MeshRenderer* SkinnedBody(const engine::GameObject& model) {
    std::vector<engine::MeshRenderer*> meshes;
    model.GetComponentsInChildren(meshes);
    const auto it = std::find_if(meshes.begin(), meshes.end(), [](auto* m) { return m->skinned; });
    return it == meshes.end() ? nullptr : *it;
}

TEST(CatalogueContent, CharactersHaveModelsPortraitsAndVariedHeights) {
    ShippedContent content;
    ASSERT_NE(content.linker, nullptr);
    const GameData& data = content.linker->GameDataAsset();
    ASSERT_GE(data.Characters.size(), 42u);
    EXPECT_GT(data.CharactersBaseSpeed, 0);
    EXPECT_GT(data.CharactersMinHeight, 0);
    // Both start outside the expected range, so the first model measured replaces them. With no
    // model measured they would stay at 10 and 0 and fail the two height checks at the end.
    float shortest = 10;
    float tallest = 0;
    std::set<std::string> names;
    for (std::size_t id = 0; id < data.Characters.size(); ++id) {
        const CharacterData& c = data.Characters[id];
        SCOPED_TRACE(c.Image);
        names.insert(c.Image);
        EXPECT_NE(content->Content().FindSprite(c.Image), nullptr) << "portrait sprite";
        EXPECT_FALSE(c.AnimatorAvatar.empty());
        // Both templates of a character must pass the same checks: a skinned body drawn from a
        // model that has all the listed clips.
        for (const auto& templateName : {c.ModelTemplate, c.DummyTemplate}) {
            engine::GameObject* model = content->Instantiate(templateName);
            ASSERT_NE(model, nullptr) << templateName;
            const engine::MeshRenderer* body = SkinnedBody(*model);
            ASSERT_NE(body, nullptr) << templateName << " has a skinned body";
            EXPECT_EQ(body->shape, engine::MeshRenderer::Shape::Model);
            ASSERT_NE(body->model, nullptr);
            for (const char* clip : {"Idle", "Walk", "Run", "Jump", "Fall", "Land", "Sit", "SocialWave"}) {
                EXPECT_NE(body->model->FindClip(clip), nullptr) << clip;
            }
            const float height = body->LocalBounds().Size().y;
            shortest = std::min(shortest, height);
            tallest = std::max(tallest, height);
            // The small allowance absorbs float rounding in the measured bounds, so a model built
            // to exactly the minimum height still passes.
            EXPECT_GE(height, data.CharactersMinHeight - 1e-4f) << "no avatar slower than the base speed";
            // Removed at once rather than at a later step, so the models of at least 42
            // characters, two each, do not pile up in the application.
            content->DestroyImmediate(*model);
        }
    }
    // The set drops duplicates, so two characters sharing an Image make it smaller than the list.
    EXPECT_EQ(names.size(), data.Characters.size()) << "every character has its own name";
    // Together the two limits ask for a real spread: the tallest avatar is at least twice the
    // shortest, as 2.6 / 1.3 = 2.
    EXPECT_LE(shortest, 1.3f);
    EXPECT_GE(tallest, 2.6f);
    // Read after all the models were built, so an error that was logged without making Instantiate
    // return null still fails the test.
    EXPECT_TRUE(content->GetLog().Errors().empty());
}

TEST(CatalogueContent, EmojiAnimationIconsAndLocationPictures) {
    ShippedContent content;
    const Linker& linker = *content.linker;
    EXPECT_GE(linker.GetEmojiCount(), 30);
    for (int i = 0; i < linker.GetEmojiCount(); ++i) {
        ASSERT_NE(linker.GetEmojiByIndex(i), nullptr) << i;
        EXPECT_FALSE(linker.GetEmojiByIndex(i)->label.empty());
    }
    EXPECT_EQ(linker.GetAnimationsCount(), 8);
    // Eight icons have the indexes 0 to 7, so 7 is the last valid one and 8 must give null.
    EXPECT_EQ(linker.GetAnimIconByIndex(7)->name, "AnimIcon_7");
    EXPECT_EQ(linker.GetAnimIconByIndex(8), nullptr);
    const GameData& data = linker.GameDataAsset();
    ASSERT_EQ(data.Locations.size(), 9u) << "locations 1 to 8 and the cinema";
    // Scene indexes of the locations start at 1 while the list starts at 0: index 9 is
    // data.Locations[8], the cinema. Reordering either the scenes or the list breaks the name
    // comparison below.
    for (int index = 1; index <= 9; ++index) {
        const LocationData& location = data.Locations[index - 1];
        EXPECT_NE(content->Content().FindSprite(location.Image), nullptr) << location.Image;
        const auto* scene = content->Content().FindScene(index);
        ASSERT_NE(scene, nullptr) << index;
        EXPECT_EQ(scene->name, location.SceneName);
    }
    EXPECT_EQ(data.Locations.back().SceneName, "Cinema");
}

TEST(CatalogueContent, ShopCoversTheCatalogueWithReservedIdsAndLevelGates) {
    ShippedContent content;
    const GameData& data = content.linker->GameDataAsset();
    const ShopInfo& shop = ShopDataManager::Of(*content).GetShopData();
    std::set<int> levels;
    // A character's id is its position in the catalogue, and the shop is keyed by the same number.
    // Inserting a character in the middle shifts the later ids, which the icon comparison catches.
    for (int id = 0; id < static_cast<int>(data.Characters.size()); ++id) {
        const ShopItemData* item = shop.GetCharacter(id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_EQ(item->Icon, data.Characters[id].Image);
        EXPECT_GE(item->Price, 0);
        levels.insert(item->RequiredLevel);
    }
    // These ids are fixed: the characters at these places must stay free here and be in the owned
    // list checked at the end.
    for (int id : {35, 36, 37}) {
        EXPECT_EQ(shop.GetCharacter(id)->Price, 0) << "granted free";
    }
    EXPECT_TRUE(levels.contains(0) && levels.contains(10));
    // The shop is asked for locations 1 to 8 only; the ninth entry of the catalogue, the cinema,
    // is not looked up here.
    for (int index = 1; index <= 8; ++index) {
        ASSERT_NE(shop.GetLocation(index), nullptr) << index;
        EXPECT_NE(content->Content().FindSprite(shop.GetLocation(index)->Icon), nullptr);
    }
    // One past the last id must give null, so the shop holds no item at the first id the catalogue
    // lacks.
    EXPECT_EQ(shop.GetCharacter(static_cast<int>(data.Characters.size())), nullptr);
    const auto owned = ShopDataManager::Of(*content).GetAvailableCharactersList();
    for (int id : {0, 35, 36, 37}) {
        EXPECT_NE(std::find(owned.begin(), owned.end(), id), owned.end()) << id << " owned from the start";
    }
}

// Every text name a scene, menu or template of the content asks for: the localised labels' "itemName"
// and the panels' "...LocalizationName" properties.
void CollectLookedUpNames(const nlohmann::json& node, std::set<std::string>& names) {
    // Recurses through objects and arrays alike, since a component's properties may sit at any
    // depth. Strings, numbers and a discarded parse result match neither branch and end the
    // recursion.
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            // The suffix test takes any key ending in "LocalizationName", including one with
            // nothing before it, and is case-sensitive.
            const bool namesText = key == "itemName" || key.ends_with("LocalizationName");
            if (namesText && value.is_string()) {
                names.insert(value.get<std::string>());
            }
            // Descends whether or not the key matched, so names nested under a matching key are
            // found too.
            CollectLookedUpNames(value, names);
        }
    } else if (node.is_array()) {
        for (const auto& value : node) {
            CollectLookedUpNames(value, names);
        }
    }
}

// The table is edited by hand or fetched from the authors' sheet; no generator refills it, so a row
// lost there must show up here.
TEST(CatalogueContent, EveryNameTheCodeAndContentLookUpIsLocalised) {
    ShippedContent content;
    const auto& table = LocalizationManager::Of(*content).Data();
    // Names the code asks for itself, which no scan of the JSON files is sure to find. A new
    // lookup in code needs its name added here to be covered.
    std::set<std::string> needed = {"Apply",          "Start",          "Level",
                                    "Animations",     "Emoji",          "Lobby",
                                    "Shop",           "Settings",       "Friends",
                                    "FlagGame",       "FlagPlayers",    "FlagWaiting",
                                    "DeviceLanguage", "NotEnoughMoney", "NotEnoughLevel",
                                    "Block",          "Unblock",        "MicrophoneCaption",
                                    "MicrophoneNone", "GeneratedVoice"};
    for (const auto& location : content.linker->GameDataAsset().Locations) {
        needed.insert(location.SceneName);
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(GAME_CONTENT_DIR)) {
        if (entry.path().extension() == ".json") {
            std::ifstream file(entry.path());
            // The last argument turns parse exceptions off: text that is not JSON gives a
            // discarded value, from which no name is collected.
            CollectLookedUpNames(nlohmann::json::parse(file, nullptr, false), needed);
        }
    }
    // Keeps the test from passing on an empty scan. The list above gives 20 names and the nine
    // locations at most 9 more, so at least 52 must come from the files.
    EXPECT_GT(needed.size(), 80u) << "the content's localised labels were found";
    for (const auto& name : needed) {
        const TextItem* item = table.GetLocalizationItem(name);
        ASSERT_NE(item, nullptr) << name;
        EXPECT_FALSE(item->EnText.empty() || item->RuText.empty() || item->PortuText.empty()) << name;
    }
    // Compares the exact text, not the parsed data, so a hand edit that changes only indentation
    // or key order fails as well.
    EXPECT_EQ(content->Content().TextResource("LocalizationData"), table.ToJson())
        << "the resource is the JSON writer's indented output";
}

// Texts (and input placeholders) of the menus that no localisation follows: the ones the code writes
// over at once.
void CollectUnlocalisedCaptions(const nlohmann::json& object, const std::string& path,
                                std::vector<std::string>& found) {
    // Matched against the whole caption, exactly: "Level 1" is excused but "Level 2" would be
    // reported. An entry excuses that text in whichever menu it appears.
    static const std::set<std::string> writtenByCode = {
        "Players: 0/0",                    // the flag marker's count
        "Level 1",                         // the new level's number
        "English",                         // the chosen language's name
        "Microphone",                      // the microphone in use
        "X",                               // a close mark
        "Snow",                            // location names the lobby's entries look up
        "Space",                           //
        "Space Garden",                    // the simulated advertisement's own words
        "Grow a garden among the stars!",  //
    };
    // Also stops at the discarded value of a file that failed to parse; asking a non-object for a
    // named value would throw.
    if (!object.is_object()) {
        return;
    }
    const std::string here = path + "/" + object.value("name", "");
    // Local to this object, so a TextLocalization component covers the caption beside it and not
    // the captions of child objects.
    bool localised = false;
    std::string caption;
    for (const auto& component : object.value("components", nlohmann::json::array())) {
        const std::string type = component.value("type", "");
        // Accumulated over all the components and judged after the loop, so it does not matter
        // whether the localiser is listed before or after its text.
        localised = localised || type == "TextLocalization";
        if (type == "Text") {
            caption = component.value("text", "");
        } else if (type == "InputField") {
            caption = component.value("placeholder", "");
        }
    }
    // Captions without a letter, such as "0/0" or an empty text, have nothing to translate. The
    // lambda takes an unsigned char because std::isalpha is undefined for negative values, which
    // the bytes of non-ASCII text can be.
    const bool words =
        std::any_of(caption.begin(), caption.end(), [](unsigned char c) { return std::isalpha(c); });
    if (words && !localised && !writtenByCode.contains(caption)) {
        found.push_back(here + ": " + caption);
    }
    for (const auto& child : object.value("children", nlohmann::json::array())) {
        CollectUnlocalisedCaptions(child, here, found);
    }
}

// Guards against a caption added to a menu in English only: every fixed text has a row of the table.
TEST(CatalogueContent, EveryFixedCaptionOfTheMenusFollowsTheLanguage) {
    std::vector<std::string> found;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(GAME_CONTENT_DIR) / "templates")) {
        if (entry.path().extension() == ".json") {
            std::ifstream file(entry.path());
            // The file's stem starts the path, so a report reads like "template/root/child:
            // caption" and leads straight to the object.
            CollectUnlocalisedCaptions(nlohmann::json::parse(file, nullptr, false),
                                       entry.path().stem().string(), found);
        }
    }
    EXPECT_TRUE(found.empty()) << "in English only (add a row and run scripts/generate_menus.py): "
                               << ::testing::PrintToString(found);
}

TEST(CatalogueContent, NicknameListHoldsAHundredDistinctNames) {
    StoreTestApp app;
    // A missing resource reads as empty text, gives no names and so fails the count at the end.
    std::istringstream lines(app->Content().TextResource("Nicknames").value_or(""));
    std::set<std::string> names;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) {
            // insert reports false for a name already present, so a repeated nickname is named in
            // the failure. Blank lines are skipped and do not count as names.
            EXPECT_TRUE(names.insert(line).second) << line;
        }
    }
    EXPECT_GE(names.size(), 100u);
}

}  // namespace
}  // namespace game
