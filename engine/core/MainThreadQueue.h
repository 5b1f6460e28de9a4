#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work handed over by service threads (downloads, voice, ads) and run at the start of the next frame
// on the frame thread. The only locked structure of a client.
class MainThreadQueue {
public:
    void Post(std::function<void()> work) {
        std::lock_guard lock(_mutex);
        _pending.push_back(std::move(work));
    }
    void RunPending() {
        {
            std::lock_guard lock(_mutex);
            _running.swap(_pending);
        }
        for (auto& work : _running) {
            work();
        }
        _running.clear();
    }

private:
    std::mutex _mutex;
    std::vector<std::function<void()>> _pending;
    std::vector<std::function<void()>> _running;
};

}  // namespace engine
