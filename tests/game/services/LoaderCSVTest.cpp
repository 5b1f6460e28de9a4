/*
 * Runs the spreadsheet loader against a canned answer in place of the network and looks at the
 * table file it writes. The fixture puts a known text in the target file and records each request
 * with its headers. A successful load must replace that text with the table, while a failed
 * request, a broken answer or unusable settings must leave it as it was.
 */
#include "game/services/LoaderCSV.h"

#include <gtest/gtest.h>

#include "core/StoreTestApp.h"
#include "game/services/LocalizationManager.h"

namespace game {
namespace {

using testing::StoreTestApp;

constexpr const char* ApiKey = "AIzaSyTEST-KEY-0123456789abcdefghijklmno";
constexpr const char* Previous = "previous table";

struct SheetFixture : StoreTestApp {
    SheetFixture() { Write(Target(), Previous); }
    std::filesystem::path Target() const { return ScratchDir() / "LocalizationData.txt"; }
    // The marker differs from the previous text, so a loader that deletes the file fails the check
    // as well as one that overwrites it.
    std::string Written() const { return engine::ReadWholeFile(Target()).value_or("<missing>"); }

    // Settings that pass the loader's checks. The refusal test below spoils one field at a time.
    LoaderCSV::Settings Usable() const {
        return {"https://sheets.example.test", "sheet_Id-1", ApiKey, ScratchDir()};
    }
    LoaderCSV Loader(std::optional<std::string> answer) { return Loader(std::move(answer), Usable()); }
    // The answer is what the request function returns, and nullopt stands for a request that
    // failed. The function holds a pointer to this fixture, so the fixture must outlive the
    // loader.
    LoaderCSV Loader(std::optional<std::string> answer, LoaderCSV::Settings settings) {
        return LoaderCSV(
            settings,
            [this, answer](const std::string& url, const LoaderCSV::Headers& headers) {
                requests.push_back(url);
                sentHeaders = headers;
                return answer;
            },
            app->GetLog());
    }

    std::vector<std::string> requests;
    LoaderCSV::Headers sentHeaders;
};

TEST(LoaderCSV, SheetOfThreeRowsBecomesATableInRowOrder) {
    SheetFixture fixture;
    // The last row has only two cells, which fill the name and the English text; the other columns
    // must come out empty without the row being rejected.
    auto loader = fixture.Loader(R"({"range": "A2:D4", "values": [
        ["Start", "Start", "Начать", "Começar"], ["Apply", "Apply", "Применить", "Aplicar"], ["Short", "Only"]]})");
    ASSERT_TRUE(loader.LoadSpreadsheet());
    ASSERT_EQ(fixture.requests.size(), 1u);
    EXPECT_EQ(fixture.requests[0], "https://sheets.example.test/v4/spreadsheets/sheet_Id-1/values/A2:D");
    EXPECT_EQ(fixture.sentHeaders, (LoaderCSV::Headers{{"X-Goog-Api-Key", ApiKey}}));

    const auto table = LocalizationData::FromJson(fixture.Written());
    ASSERT_TRUE(table.has_value());
    ASSERT_EQ(table->LocalizationItems.size(), 3u);
    EXPECT_EQ(table->LocalizationItems[0].Name, "Start");
    EXPECT_EQ(table->LocalizationItems[1].PortuText, "Aplicar");
    EXPECT_EQ(table->LocalizationItems[2].EnText, "Only");
    EXPECT_EQ(table->LocalizationItems[2].RuText, "") << "trailing cells the service leaves out";
    // Writing the parsed table again must give the same text, so the file holds the loader's own
    // format and nothing from the answer's envelope, such as "range".
    EXPECT_EQ(fixture.Written(), table->ToJson());
    EXPECT_FALSE(fixture->GetLog().Contains(ApiKey)) << "the key is never logged";
}

TEST(LoaderCSV, NetworkErrorLeavesTheFile) {
    SheetFixture fixture;
    EXPECT_FALSE(fixture.Loader(std::nullopt).LoadSpreadsheet());
    EXPECT_EQ(fixture->GetLog().Count(engine::LogLevel::Info, "network error"), 1u);
    EXPECT_EQ(fixture.Written(), Previous);
}

TEST(LoaderCSV, BrokenAnswerIsLoggedAndLeavesTheFile) {
    // In order: text that is not JSON, no "values", "values" that is no list, a cell that is a
    // number, a row that is no list, and JSON cut off in the middle.
    for (const char* body :
         {"<html>quota</html>", R"({"range": "A2:D"})", R"({"values": "x"})", R"({"values": [["a", 1]]})",
          R"({"values": ["a"]})", R"({"values": [["a", "b")"}) {
        SCOPED_TRACE(body);
        // A new fixture for each body starts with an empty log, so the count of one belongs to
        // this body alone.
        SheetFixture fixture;
        EXPECT_FALSE(fixture.Loader(std::string(body)).LoadSpreadsheet());
        EXPECT_EQ(fixture->GetLog().Count(engine::LogLevel::Error, "Response is broken."), 1u);
        EXPECT_EQ(fixture.Written(), Previous);
    }
}

TEST(LoaderCSV, UnusableSettingsSendNothing) {
    SheetFixture fixture;
    const std::filesystem::path dir = fixture.ScratchDir();
    // Each case has one fault: an empty key, a sheet id with path and query characters, a plain
    // http address, and an empty sheet id.
    const LoaderCSV::Settings cases[] = {
        {"https://sheets.example.test", "sheet", "", dir},
        {"https://sheets.example.test", "../other?x=", ApiKey, dir},
        {"http://sheets.example.test", "sheet", ApiKey, dir},
        {"https://sheets.example.test", "", ApiKey, dir},
    };
    for (const auto& settings : cases) {
        SCOPED_TRACE(settings.spreadsheetId + " " + settings.baseAddress);
        EXPECT_FALSE(fixture.Loader("{}", settings).LoadSpreadsheet());
    }
    // An answer without "values" would fail too, so the false result alone does not prove a
    // refusal. The empty request list shows that the loader stopped before sending.
    EXPECT_TRUE(fixture.requests.empty());
    EXPECT_EQ(fixture.Written(), Previous);
}

}  // namespace
}  // namespace game
