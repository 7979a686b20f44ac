#pragma once

#include "Fd.h"
#include "HandlerList.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace lan {

using IpSearchComplete = std::function<void(const std::vector<std::string> &Ips)>;

// Finds hosts that accept TCP connections on `port` and `port` + 1 among prefix + 0 ... 255.
// All probes run at once as non-blocking connects watched by one poll loop on the caller's
// thread. Only the addresses formed from the prefix are ever contacted.
class IpSearchWithFixedPort {
public:
    explicit IpSearchWithFixedPort(int port, std::string prefix = "192.168.0.");

    HandlerList<void(const std::vector<std::string> &Ips)> searchCompleted;

    // Runs one search on the calling thread and tells the handlers once. The result lists
    // each address once per accepting port, in completion order.
    std::vector<std::string> SearchIP();
    // Ends a running search from another thread; the handlers are then not told.
    void Cancel();

    std::vector<std::string> IP_On() const;
    std::vector<std::string> IP_Off() const;

private:
    struct Probe {
        std::string ip;
        int port = 0;
        UniqueFd socket;
    };
    struct Pending {
        std::deque<Probe> waiting; // no descriptor was free yet
        std::vector<Probe> running;
    };

    bool asyncSearch();
    void CheckThisIp(const std::string &ip, Pending &pending);
    void CheckThisIpPlus(const std::string &ip, Pending &pending);
    // False when no descriptor is free; the probe is then left untouched.
    bool begin(Probe &probe, Pending &pending);
    void startWaiting(Pending &pending);
    void connectCallback(Probe &probe, int error);
    void record(const std::string &ip, bool on);
    size_t recorded() const;

    const int port;
    const std::string prefix_;
    mutable std::mutex lists_;
    std::vector<std::string> IP_On_;
    std::vector<std::string> IP_Off_;
    std::mutex searching_;
    std::atomic<bool> cancelled_{false};
    Waker cancel_;
};

} // namespace lan
