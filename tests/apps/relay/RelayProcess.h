#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace mp::test {

struct RelayStartup {
    std::string appKey;  // the relay's RELAY_APP_KEY; none when empty
    // Ports picked below the kernel's ephemeral range, where no client socket lands, so that Restart
    // finds the front's and the workers' ports free again; otherwise the kernel picks them.
    bool restartable = false;
};

// The relay program on a free loopback port, stopped with the test.
class RelayProcess {
public:
    // extraArgs go after the bind address and the port.
    explicit RelayProcess(std::vector<std::string> extraArgs = {}, RelayStartup startup = {});
    ~RelayProcess();
    RelayProcess(const RelayProcess&) = delete;
    RelayProcess& operator=(const RelayProcess&) = delete;

    uint16_t Port() const { return _port; }          // of the front; 0 when the relay did not start
    std::string Log() const;                         // of the running relay, since its last start
    size_t LogCount(const std::string& what) const;  // lines of the log that contain what
    // The port of a worker as the relay logged it ("worker-1 on port N"); 0 when none.
    uint16_t WorkerPort(int worker) const;
    // The worker each room was created on ("worker-1"), by room name, as the relay logged it.
    std::map<std::string, std::string> WorkerOfRooms() const;
    // The most memory the relay held so far, in kB.
    long PeakKb() const;
    // Ends it as a crash does: nobody is told, not the peers nor the directory.
    void Kill();
    // Starts it again, killed or not, on the same port with the same arguments, as an operator does
    // after a crash; false when it does not listen there.
    bool Restart();

private:
    bool Start(uint16_t port);
    bool Spawn(uint16_t port);
    bool WaitUntilListening();

    std::vector<std::string> _args;
    RelayStartup _startup;
    pid_t _pid = 0;
    uint16_t _port = 0;
    std::filesystem::path _log;
};

}  // namespace mp::test
