// The pool's threads as an operator sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "multiplayer/server/InProcessRoomDirectory.h"
#include "multiplayer/server/RelayWorkerPool.h"

namespace {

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
