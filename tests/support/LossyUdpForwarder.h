#pragma once

// A bad network between UDP clients and one server on loopback, for tests without the rights to shape
// real links: clients send to Port() instead of the server; each client gets its own socket towards the
// server (so the server sees one peer per client), and every datagram either way is dropped with the
// loss chance or delivered after a delay drawn uniformly from [delay - jitter, delay + jitter]. Packets
// may overtake each other, as on a jittery link. The chance is seeded, so a run's losses can be replayed
// against the same traffic. It runs on a thread of its own until destroyed.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <queue>
#include <random>
#include <thread>
#include <tuple>
#include <vector>

namespace testsupport {

struct LinkShape {
    double lossChance = 0.05;
    std::chrono::milliseconds delay{100};
    std::chrono::milliseconds jitter{30};
    std::uint64_t seed = 1;
};

class LossyUdpForwarder {
public:
    LossyUdpForwarder(std::uint16_t serverPort, LinkShape shape) : _shape(shape), _random(shape.seed) {
        _server.sin_family = AF_INET;
        _server.sin_port = htons(serverPort);
        _server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        _listen = OpenSocket();
        sockaddr_in bound{};
        socklen_t length = sizeof bound;
        if (_listen >= 0 && getsockname(_listen, reinterpret_cast<sockaddr*>(&bound), &length) == 0) {
            _port = ntohs(bound.sin_port);
        }
        _thread = std::thread([this] { Run(); });
    }
    ~LossyUdpForwarder() {
        _stop = true;
        _thread.join();
        for (const auto& [client, socket] : _upstream) {
            close(socket);
        }
        if (_listen >= 0) {
            close(_listen);
        }
    }
    LossyUdpForwarder(const LossyUdpForwarder&) = delete;
    LossyUdpForwarder& operator=(const LossyUdpForwarder&) = delete;

    std::uint16_t Port() const { return _port; }  // 0 when the forwarder could not open its socket

    struct Counts {
        std::uint64_t forwarded = 0;
        std::uint64_t dropped = 0;
    };
    Counts Totals() const {
        std::lock_guard lock(_countsMutex);
        return _counts;
    }

private:
    using Clock = std::chrono::steady_clock;
    using Address = std::tuple<std::uint32_t, std::uint16_t>;  // host and port, network order

    struct Pending {
        Clock::time_point due;
        int socket;
        sockaddr_in to;
        std::vector<std::uint8_t> bytes;
        bool operator>(const Pending& other) const { return due > other.due; }
    };

    static int OpenSocket() {
        const int s = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            if (s >= 0) {
                close(s);
            }
            return -1;
        }
        return s;
    }

    void Run() {
        std::vector<std::uint8_t> buffer(65536);
        std::vector<pollfd> polled;
        std::vector<Address> owners;  // the client of each polled upstream socket
        while (!_stop) {
            polled.assign(1, pollfd{_listen, POLLIN, 0});
            owners.assign(1, Address{});
            for (const auto& [client, socket] : _upstream) {
                polled.push_back(pollfd{socket, POLLIN, 0});
                owners.push_back(client);
            }
            poll(polled.data(), polled.size(), WaitMs());
            for (std::size_t i = 0; i < polled.size(); ++i) {
                if (polled[i].revents & POLLIN) {
                    Receive(i == 0, polled[i].fd, owners[i], buffer);
                }
            }
            SendDue();
        }
    }

    void Receive(bool fromClient, int socket, const Address& owner, std::vector<std::uint8_t>& buffer) {
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t n =
            recvfrom(socket, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
        if (n < 0) {
            return;
        }
        const std::vector<std::uint8_t> bytes(buffer.begin(), buffer.begin() + n);
        if (fromClient) {
            const Address client{from.sin_addr.s_addr, from.sin_port};
            auto it = _upstream.find(client);
            if (it == _upstream.end()) {
                it = _upstream.emplace(client, OpenSocket()).first;
                _clients[it->second] = from;
            }
            Schedule(it->second, _server, bytes);
        } else {
            const auto upstream = _upstream.find(owner);
            Schedule(_listen, _clients[upstream->second], bytes);
        }
    }

    void Schedule(int socket, const sockaddr_in& to, const std::vector<std::uint8_t>& bytes) {
        std::lock_guard lock(_countsMutex);
        if (std::uniform_real_distribution<double>(0.0, 1.0)(_random) < _shape.lossChance) {
            ++_counts.dropped;
            return;
        }
        ++_counts.forwarded;
        const auto spread =
            std::uniform_int_distribution<long>(-_shape.jitter.count(), _shape.jitter.count())(_random);
        _queue.push(
            Pending{Clock::now() + _shape.delay + std::chrono::milliseconds(spread), socket, to, bytes});
    }

    void SendDue() {
        const auto now = Clock::now();
        while (!_queue.empty() && _queue.top().due <= now) {
            const Pending& p = _queue.top();
            sendto(p.socket, p.bytes.data(), p.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&p.to),
                   sizeof p.to);
            _queue.pop();
        }
    }

    int WaitMs() const {
        if (_queue.empty()) {
            return 5;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(_queue.top().due - Clock::now());
        return static_cast<int>(std::clamp<long>(left.count(), 0, 5));
    }

    LinkShape _shape;
    std::mt19937_64 _random;
    sockaddr_in _server{};
    int _listen = -1;
    std::uint16_t _port = 0;
    std::map<Address, int> _upstream;     // client address to its socket towards the server
    std::map<int, sockaddr_in> _clients;  // upstream socket to the client it speaks for
    std::priority_queue<Pending, std::vector<Pending>, std::greater<>> _queue;
    mutable std::mutex _countsMutex;
    Counts _counts;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

}  // namespace testsupport
