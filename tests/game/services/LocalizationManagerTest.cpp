/*
 * Checks how texts are looked up by name in a JSON table, how that table is written, and how a
 * label picks up its text. Most tests write a table into a scratch directory, make that directory
 * the content root and ask the manager for a name. The device language chooses the column, and a
 * name that cannot be found comes back unchanged with an error in the log.
 */
#include "game/services/LocalizationManager.h"

#include <gtest/gtest.h>

#include "core/StoreTestApp.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "game/services/ServicesComponents.h"

namespace game {
namespace {

using testing::StoreTestApp;

// "Dup" appears twice with different texts, so the result tells which entry was used.
constexpr const char* Table = R"({"LocalizationItems": [
    {"Name": "Apply", "EnText": "Apply", "RuText": "Применить", "PortuText": "Aplicar"},
    {"Name": "Dup", "EnText": "first", "RuText": "первый", "PortuText": "primeiro"},
    {"Name": "Dup", "EnText": "second", "RuText": "второй", "PortuText": "segundo"}
]})";

// An app whose content root is the scratch directory. The table is written before the root is
// switched, so it is in place for the first lookup. Tests of broken tables pass their own text.
struct TableApp : StoreTestApp {
    explicit TableApp(const char* table = Table) {
        Write(ScratchDir() / "resources" / "LocalizationData.txt", table);
        UseContent(ScratchDir());
    }
    std::string Text(const std::string& name) { return LocalizationManager::Of(*app).GetText(name); }
};

TEST(LocalizationManager, DeviceLanguagePicksTheColumn) {
    struct Case {
        engine::SystemLanguage language;
        const char* expected;
    };
    const Case cases[] = {
        {engine::SystemLanguage::Portuguese, "Aplicar"}, {engine::SystemLanguage::Russian, "Применить"},
        {engine::SystemLanguage::English, "Apply"},      {engine::SystemLanguage::German, "Apply"},
        {engine::SystemLanguage::French, "Apply"},       {engine::SystemLanguage::Other, "Apply"},
    };
    // One app serves all the cases, so the language has to be read at each lookup; a manager that
    // fixed it at the first one would keep answering in Portuguese.
    TableApp app;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        app.device->language = c.language;
        EXPECT_EQ(app.Text("Apply"), c.expected);
    }
}

TEST(LocalizationManager, FirstOfDuplicateNamesWins) {
    TableApp app;
    EXPECT_EQ(app.Text("Dup"), "first");
}

TEST(LocalizationManager, MissingNameComesBackAsItIsAndIsLoggedOnce) {
    TableApp app;
    EXPECT_EQ(app.Text("apply"), "apply") << "names match exactly";
    EXPECT_EQ(app.Text("apply"), "apply");
    EXPECT_EQ(app.Text("Nowhere"), "Nowhere");
    // The name was asked for twice but may be logged only once. The quotes in the search text keep
    // it from matching inside a longer name.
    EXPECT_EQ(app->GetLog().Count(engine::LogLevel::Error, "\"apply\""), 1u);
    EXPECT_EQ(app->GetLog().Count(engine::LogLevel::Error, "\"Nowhere\""), 1u);
}

TEST(LocalizationManager, BrokenTableShowsNamesAndSaysSo) {
    // Text that is not JSON, an item without its translations, and an object without the
    // "LocalizationItems" list. None of them holds an English text, so the "Apply" returned below
    // can only be the name itself.
    for (const char* table :
         {"not json", R"({"LocalizationItems": [{"Name": "Apply"}]})", R"({"Items": []})"}) {
        SCOPED_TRACE(table);
        TableApp app(table);
        EXPECT_EQ(app.Text("Apply"), "Apply");
        EXPECT_EQ(app->GetLog().Count(engine::LogLevel::Error, "Localization resource"), 1u);
    }
}

TEST(LocalizationManager, UpdateWritesTheIndentedTableInOrder) {
    StoreTestApp app;
    LocalizationData data;
    // B is added before A, so a writer that sorted the items by name would fail.
    data.LocalizationItems.emplace_back("B", "b", "б", "b-pt");
    data.LocalizationItems.emplace_back("A", "a", "а", "a-pt");
    std::filesystem::create_directories(app.ScratchDir());
    ASSERT_TRUE(LocalizationManager::UpdateLocalizationData(data, app.ScratchDir(), app->GetLog()));
    // The whole text is compared, which fixes the four-space indent, the unescaped Cyrillic
    // letters and the lack of a final line break. It also fixes the key order: sorted keys would
    // put "EnText" before "Name".
    EXPECT_EQ(engine::ReadWholeFile(app.ScratchDir() / "LocalizationData.txt").value_or(""),
              "{\n"
              "    \"LocalizationItems\": [\n"
              "        {\n"
              "            \"Name\": \"B\",\n"
              "            \"EnText\": \"b\",\n"
              "            \"RuText\": \"б\",\n"
              "            \"PortuText\": \"b-pt\"\n"
              "        },\n"
              "        {\n"
              "            \"Name\": \"A\",\n"
              "            \"EnText\": \"a\",\n"
              "            \"RuText\": \"а\",\n"
              "            \"PortuText\": \"a-pt\"\n"
              "        }\n"
              "    ]\n"
              "}");
}

TEST(TextLocalization, LabelTakesTheLocalisedTextWhenFirstActive) {
    TableApp app;
    // The language is set before the label exists, because the label takes its text when it first
    // becomes active.
    app.device->language = engine::SystemLanguage::Portuguese;
    // The component types are registered before the JSON below is instantiated, since it refers to
    // them by name.
    engine::RegisterUiComponents(app->ComponentTypes());
    RegisterServicesComponents(app->ComponentTypes());
    engine::GameObject* label = app->InstantiateJson(
        R"({"name": "Caption", "components": [{"type": "Text", "text": "?"},
            {"type": "TextLocalization", "itemName": "Apply"}]})"_json,
        "test");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<engine::Text>()->text, "Aplicar");
}

}  // namespace
}  // namespace game
