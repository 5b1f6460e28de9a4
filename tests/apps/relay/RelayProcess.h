#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace mp::test {

// The relay program on a free loopback port, stopped with the test.
class RelayProcess {
public:
    // extraArgs go after the bind address and the port.
    explicit RelayProcess(std::vector<std::string> extraArgs = {});
    ~RelayProcess();
    RelayProcess(const RelayProcess&) = delete;
    RelayProcess& operator=(const RelayProcess&) = delete;

    uint16_t Port() const { return _port; }  // of the front; 0 when the relay did not start
    std::string Log() const;
    // The port of a worker as the relay logged it ("worker-1 on port N"); 0 when none.
    uint16_t WorkerPort(int worker) const;
    // The most memory the relay held so far, in kB.
    long PeakKb() const;
    // Ends it as a crash does: nobody is told, not the peers nor the directory.
    void Kill();

private:
    pid_t _pid = 0;
    uint16_t _port = 0;
    std::filesystem::path _log;
};

}  // namespace mp::test
