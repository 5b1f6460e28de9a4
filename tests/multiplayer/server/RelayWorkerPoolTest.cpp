// The pool's threads as an operator sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "multiplayer/server/InProcessRoomDirectory.h"
#include "multiplayer/server/RelayWorkerPool.h"

namespace {

constexpr int kNiceField = 16;  // of /proc/<pid>/task/<tid>/stat, counted after the name from 0

std::vector<std::string> ThreadNamesOfThisProcess() {
    std::vector<std::string> names;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        names.push_back(name);
    }
    return names;
}

// The nice value of this process's thread of that name; none when there is no such thread.
std::optional<int> NiceOfThread(const std::string& wanted) {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name != wanted) {
            continue;
        }
        std::ifstream statFile(task.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::string field;
        for (int i = 0; i <= kNiceField && fields >> field; ++i) {
        }
        return std::stoi(field);
    }
    return std::nullopt;
}

}  // namespace

// top -H and gdb showed every relay thread under the program's name, so a busy worker could not be told
// from the front.
TEST(RelayWorkerPool, NamesTheFrontAndEachWorkerThread) {
    mp::server::InProcessRoomDirectory directory;
    mp::server::RelayWorkerPool pool({}, "", directory, {});
    mp::server::RelayWorkerPool::Settings settings;
    settings.workers = 3;
    ASSERT_TRUE(pool.Start(settings));
    std::vector<std::string> names;
    for (int wait = 0; wait < 100 && std::count(names.begin(), names.end(), "relay-w3") == 0; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));  // a thread names itself as it starts
        names = ThreadNamesOfThisProcess();
    }
    pool.Stop();
    for (const char* expected : {"relay-front", "relay-w1", "relay-w2", "relay-w3"}) {
        EXPECT_EQ(std::count(names.begin(), names.end(), expected), 1) << "one thread named " << expected;
    }
}

// A front refusing a crowd of newcomers took a fifth of a core from the busy worker beside it, and
// the rooms' latencies went past 50 ms; the front now yields to the workers.
TEST(RelayWorkerPool, TheFrontsThreadYieldsToTheWorkers) {
    mp::server::InProcessRoomDirectory directory;
    mp::server::RelayWorkerPool pool({}, "", directory, {});
    mp::server::RelayWorkerPool::Settings settings;
    settings.workers = 2;
    ASSERT_TRUE(pool.Start(settings));
    std::optional<int> front, worker;
    for (int wait = 0; wait < 100 && !(front && worker && *front != *worker); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));  // a thread sets itself up as it starts
        front = NiceOfThread("relay-front");
        worker = NiceOfThread("relay-w2");
    }
    pool.Stop();
    ASSERT_TRUE(front && worker);
    EXPECT_EQ(*front, std::min(*worker + settings.frontNiceSteps, 19));
}
