#include "SheetTool.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "support/LoopbackHttpServer.h"

namespace {

constexpr const char* ApiKey = "AIzaSyLOOPBACK-0123456789abcdefghijklmn";

struct SheetServer {
    testsupport::LoopbackHttpServer server;
    std::string receivedKey;
    std::string receivedPath;
    int status = 200;
    std::string body = R"({"range": "Sheet1!A2:D4", "majorDimension": "ROWS", "values": [
        ["Apply", "Apply", "Применить", "Aplicar"],
        ["Start", "Start", "Старт"],
        ["Level", "Level", "Уровень", "Nível"]]})";

    SheetServer() {
        server.Server().Get(R"(/v4/spreadsheets/.*)",
                            [this](const httplib::Request& req, httplib::Response& res) {
                                receivedKey = req.get_header_value("X-Goog-Api-Key");
                                receivedPath = req.path;
                                res.status = status;
                                res.set_content(body, "application/json");
                            });
        server.Start();
    }
};

struct ToolFixture {
    SheetServer sheet;
    // One folder per test and process: ctest runs the cases side by side.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("content-sheet-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    engine::Log log;

    ToolFixture() {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::WriteFileAtomically(File(), "previous table");
    }
    ~ToolFixture() { std::filesystem::remove_all(dir); }
    std::filesystem::path File() const { return dir / "LocalizationData.txt"; }
    bool Run() { return sheet::FetchSheet({sheet.server.Url(), "sheet-1", ApiKey, dir}, log); }
    bool KeyLogged() const {
        return std::any_of(log.Lines().begin(), log.Lines().end(),
                           [](const engine::LogLine& l) { return l.text.find(ApiKey) != std::string::npos; });
    }
};

TEST(SheetTool, ASheetOfThreeRowsOverHttpBecomesTheTableInRowOrder) {
    ToolFixture f;
    ASSERT_TRUE(f.Run());
    EXPECT_EQ(f.sheet.receivedKey, ApiKey);
    EXPECT_EQ(f.sheet.receivedPath, "/v4/spreadsheets/sheet-1/values/A2:D");
    const auto written = nlohmann::ordered_json::parse(*engine::ReadWholeFile(f.File()));
    const auto& items = written.at("LocalizationItems");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]["Name"], "Apply");
    EXPECT_EQ(items[1]["Name"], "Start");
    EXPECT_EQ(items[1]["PortuText"], "") << "a trailing empty cell the service left out";
    EXPECT_EQ(items[2]["PortuText"], "Nível");
    std::vector<std::string> keys;
    for (const auto& [key, value] : items[0].items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"Name", "EnText", "RuText", "PortuText"}));
    EXPECT_FALSE(f.KeyLogged());
}

TEST(SheetTool, ARefusedKeyOrABrokenAnswerLeavesTheFileAsItWas) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        const char* logged;
    };
    const Case cases[] = {
        {"refused key", 403, R"({"error": {"code": 403}})", "status 403"},
        {"not the sheet's answer", 200, "<html>", "Response is broken."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolFixture f;
        f.sheet.status = c.status;
        f.sheet.body = c.body;
        EXPECT_FALSE(f.Run());
        EXPECT_EQ(engine::ReadWholeFile(f.File()), "previous table");
        EXPECT_TRUE(f.log.Contains(c.logged));
        EXPECT_FALSE(f.KeyLogged());
    }
}

TEST(SheetTool, TheKeyComesFromItsFileAndNeverOverPlainHttpToAnotherMachine) {
    ToolFixture f;
    const auto keyFile = f.dir / "key.txt";
    engine::WriteFileAtomically(keyFile, std::string(ApiKey) + "\n");
    EXPECT_EQ(sheet::ReadApiKey(keyFile, f.log), ApiKey);
    EXPECT_FALSE(sheet::ReadApiKey(f.dir / "missing.txt", f.log));
    EXPECT_FALSE(sheet::FetchSheet({"http://sheets.example.test", "sheet-1", ApiKey, f.dir}, f.log));
    EXPECT_TRUE(f.log.Contains("Localization sheet settings are missing or invalid."));
}

}  // namespace
