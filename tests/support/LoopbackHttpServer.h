/*
 * Runs an httplib server on a background thread so that a test can make real HTTP requests to it.
 * Start() binds first and then listens, which fixes the port before Url() is used.
 */
#pragma once

#include <httplib.h>

#include <string>
#include <thread>

namespace testsupport {

// An HTTP server of the test's own on a free loopback port. Add routes on Server() before Start().
class LoopbackHttpServer {
public:
    LoopbackHttpServer() = default;
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;
    ~LoopbackHttpServer() { Stop(); }

    httplib::Server& Server() { return _server; }

    void Start() {
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        // httplib's stop() does nothing until the server runs, so returning earlier could leave a
        // quick Stop() waiting in join().
        while (!_server.is_running()) {
            std::this_thread::yield();
        }
    }
    void Stop() {
        // Not joinable before Start() or after an earlier Stop(), so repeated calls do nothing.
        if (_thread.joinable()) {
            _server.stop();
            _thread.join();
        }
    }
    int Port() const { return _port; }
    std::string Url(const std::string& path = "") const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }

private:
    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
};

}  // namespace testsupport
