#pragma once

// Relay clients and hand-made peers over real ENet against a relay on loopback, serviced together.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "multiplayer/client/EnetClientTransport.h"
#include "multiplayer/client/RelayClient.h"
#include "tests/multiplayer/RelayHarness.h"
#include "tests/support/RawPeer.h"

namespace mp::test {

// The clients' clock: real packets take real time.
inline int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A relay client on the relay at a loopback port, with a record of everything it was told.
struct RelayPlayer {
    // Connects with secret, unless it is empty (the test connects it itself).
    explicit RelayPlayer(uint16_t port, const std::string& secret = "")
        : client(std::make_unique<client::EnetClientTransport>("127.0.0.1", port), SteadyMs) {
        client.AddListener(&recorder);
        if (!secret.empty()) {
            client.Connect(secret);
        }
    }
    ~RelayPlayer() { client.RemoveListener(&recorder); }
    RelayPlayer(const RelayPlayer&) = delete;
    RelayPlayer& operator=(const RelayPlayer&) = delete;

    // The game was told it reached the lobby this often: once, however often the client moved.
    long LobbyArrivals() const {
        return std::count(recorder.calls.begin(), recorder.calls.end(), "connected");
    }
    size_t Refused(protocol::RefusalCause cause) const {
        return static_cast<size_t>(std::count_if(recorder.refusals.begin(), recorder.refusals.end(),
                                                 [&](const auto& r) { return r.second == cause; }));
    }
    bool SawAvatarOf(int32_t actor) const {
        return std::any_of(recorder.created.begin(), recorder.created.end(),
                           [&](const protocol::ObjectCreated& o) { return o.creatorActor == actor; });
    }

    client::RelayClient client;
    Recorder recorder;
};

inline constexpr std::chrono::milliseconds kRealPacketsLimit{10000};

// Runs service with a short real pause until done() holds; false when it does not within limit.
inline bool ServiceUntil(const std::function<void()>& service, const std::function<bool()>& done,
                         std::chrono::milliseconds limit = kRealPacketsLimit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        service();
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// Services only these players, so that a test can leave another one unserviced.
inline bool ServiceUntil(std::initializer_list<RelayPlayer*> players, const std::function<bool()>& done,
                         std::chrono::milliseconds limit = kRealPacketsLimit) {
    return ServiceUntil(
        [&] {
            for (RelayPlayer* p : players) {
                p->client.Service();
            }
        },
        done, limit);
}

// Every player and raw peer of a test, serviced together; a fixture derives from it beside the test.
class RelayPeers {
public:
    // Services everyone (and eachRound, when set) until done() holds, at most limit.
    bool ServiceUntil(const std::function<bool()>& done) { return ServiceUntil(done, limit); }
    bool ServiceUntil(const std::function<bool()>& done, std::chrono::milliseconds within) {
        return mp::test::ServiceUntil([this] { ServiceAll(); }, done, within);
    }
    void ServiceFor(std::chrono::milliseconds span) {
        ServiceUntil([] { return false; }, span);
    }
    void ServiceAll() {
        for (auto& p : players) {
            p->client.Service();
        }
        for (auto& r : raws) {
            r->transport.Poll(r->events);
        }
        if (eachRound) {
            eachRound();
        }
    }
    // A player that has logged in (a failed expectation when it does not within limit).
    RelayPlayer& Connected(uint16_t port, const std::string& secret) {
        RelayPlayer& p = *players.emplace_back(std::make_unique<RelayPlayer>(port, secret));
        EXPECT_TRUE(ServiceUntil([&] { return p.client.IsConnectedAndReady(); }))
            << secret << " did not log in\n"
            << (context ? context() : "");
        return p;
    }
    // A raw peer whose connection is up.
    RawPeer& ConnectedRaw(uint16_t port) {
        RawPeer& r = *raws.emplace_back(std::make_unique<RawPeer>(port));
        EXPECT_TRUE(ServiceUntil([&] { return r.Connected(); })) << (context ? context() : "");
        return r;
    }

    std::vector<std::unique_ptr<RelayPlayer>> players;
    std::vector<std::unique_ptr<RawPeer>> raws;
    std::function<void()> eachRound;                      // runs after the peers in every round
    std::chrono::milliseconds limit = kRealPacketsLimit;  // of ServiceUntil without its own
    std::function<std::string()> context;  // what a failed connection shows, as the relay's log
};

}  // namespace mp::test
