#pragma once

#include "Fd.h"
#include "HandlerList.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace lan {

using IpSearchComplete = std::function<void(const std::vector<std::string>& Ips)>;

// Finds hosts that accept TCP connections on `port` and `port` + 1 among prefix + 0 ... 255.
// All probes run at once as non-blocking connects watched by one poll loop, which checks
// progress every 0.5 s. Only the addresses formed from the prefix are ever contacted.
class IpSearchWithFixedPort {
  public:
    explicit IpSearchWithFixedPort(int port, std::string prefix = "192.168.0.");
    // Cancels a search still running and waits for its worker.
    ~IpSearchWithFixedPort();
    IpSearchWithFixedPort(const IpSearchWithFixedPort&) = delete;
    IpSearchWithFixedPort& operator=(const IpSearchWithFixedPort&) = delete;

    // Runs a function on the owner's thread, e.g. by queueing it on that thread's event loop.
    using Post = std::function<void(std::function<void()>)>;

    HandlerList<void(const std::vector<std::string>& Ips)> searchCompleted;

    // Runs one search on the calling thread and tells the handlers once. The result lists
    // each address once per accepting port, in completion order.
    std::vector<std::string> SearchIP();
    // Starts one search on a worker thread and returns at once, so a UI thread never waits on a
    // connect. When it ends, `post` carries the result to the owner's thread, where the handlers
    // and then `done` are told, unless the search was cancelled or this object is gone by then.
    // False (and nothing started) while another search of this object runs.
    bool SearchIPAsync(Post post, std::function<void(const std::vector<std::string>& Ips)> done = {});
    bool searching() const { return busy_; }
    // Ends a running search from any thread; the handlers are then not told.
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

    // The search itself: the result, or nothing when cancelled.
    std::optional<std::vector<std::string>> runSearch();
    void resetCancel();
    bool asyncSearch();
    void CheckThisIp(const std::string& ip, Pending& pending);
    void CheckThisIpPlus(const std::string& ip, Pending& pending);
    // False when no descriptor is free; the probe is then left untouched.
    bool begin(Probe& probe, Pending& pending);
    void startWaiting(Pending& pending);
    void connectCallback(Probe& probe, int error);
    void record(const std::string& ip, bool on);
    size_t recorded() const;

    const int port;
    const std::string prefix_;
    mutable std::mutex lists_;
    std::vector<std::string> IP_On_;
    std::vector<std::string> IP_Off_;
    std::mutex searching_;
    std::atomic<bool> cancelled_{false};
    Waker cancel_;
    std::atomic<bool> busy_{false};
    std::thread worker_;
    // Cleared by the destructor, on the owner's thread, before a posted result can arrive there.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace lan
