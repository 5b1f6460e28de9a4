/*
 * Checks the lines the process log writes to standard error, as text and as JSON, and which of
 * them its threshold drops. Every test writes through Logged, which returns the captured output as
 * one string. Entries come in both through the log's own methods and through the sinks it hands to
 * the relay and the game, so both ways must end in the same format.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "apps/common/ProcessLog.h"

namespace {

// Captures standard error while the callback writes to a fresh log. The inner block destroys the
// log before the capture is read, so anything it writes up to its end is included.
std::string Logged(apps::LogFormat format, mp::LogLevel threshold,
                   const std::function<void(apps::ProcessLog&)>& write) {
    testing::internal::CaptureStderr();
    {
        apps::ProcessLog log(format, threshold);
        write(log);
    }
    return testing::internal::GetCapturedStderr();
}

}  // namespace

TEST(ProcessLog, TextLinesCarryUtcTimeLevelAndSource) {
    const std::string out = Logged(apps::LogFormat::Text, mp::LogLevel::Info, [](apps::ProcessLog& log) {
        log.Info("relay", "peer 1 logged in");
        log.GameSink()({engine::LogLevel::Error, "Panel Shop was not found."});
    });
    // The level is padded to five characters, so "info" is followed by two spaces and "error" by
    // one. regex_match has to cover the whole output, so an extra line would fail too.
    const std::regex expected(
        "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z info  \\[relay\\] peer 1 logged in\n"
        "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z error \\[game\\] Panel Shop was not found\\.\n");
    EXPECT_TRUE(std::regex_match(out, expected)) << out;
}

TEST(ProcessLog, JsonLinesAreOneObjectEachWithTheTextEscaped) {
    // The last byte, C3, opens a two-byte UTF-8 character whose second byte is missing.
    const std::string text = "a \"quoted\" name\nwith a line break and bad UTF-8 \xC3";
    const std::string out = Logged(apps::LogFormat::Json, mp::LogLevel::Info, [&](apps::ProcessLog& log) {
        log.RelaySink()(mp::LogLevel::Error, text);
    });
    // The message holds a line break of its own, so a single one in the output shows that it was
    // escaped.
    ASSERT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    const auto line = nlohmann::json::parse(out);
    EXPECT_EQ(line.at("level"), "error");
    EXPECT_EQ(line.at("source"), "relay");
    // The broken byte becomes U+FFFD, so the line stays valid JSON.
    EXPECT_EQ(line.at("message"), "a \"quoted\" name\nwith a line break and bad UTF-8 \xEF\xBF\xBD");
    EXPECT_TRUE(std::regex_match(line.at("time").get<std::string>(),
                                 std::regex("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z")));
}

// With the threshold at Error, an Info line from the log's own method and a Debug line through the
// relay's sink must both vanish. They share the words "left out", so one search covers both.
TEST(ProcessLog, LinesUnderTheThresholdAreLeftOut) {
    const std::string out = Logged(apps::LogFormat::Text, mp::LogLevel::Error, [](apps::ProcessLog& log) {
        log.Info("relay", "left out");
        log.RelaySink()(mp::LogLevel::Debug, "left out too");
        log.Error("relay", "kept");
    });
    EXPECT_EQ(out.find("left out"), std::string::npos) << out;
    EXPECT_NE(out.find("kept"), std::string::npos) << out;
}
