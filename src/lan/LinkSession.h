#pragma once

#include "Fd.h"
#include "HandlerList.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace lan {

inline constexpr std::string_view kAliveMarker = "!#@Alive!#@";
inline constexpr float kAliveCredit = 30.0f;
inline constexpr float kAliveCost = 10.0f;
inline constexpr size_t kChunkSize = 2048;

// When the keep-alive turns come: the first after `firstTurn`, then one every `period`.
struct KeepAlive {
    std::chrono::milliseconds firstTurn{5000};
    std::chrono::milliseconds period{10000};
};

// Handlers get the chunk text and the number of bytes read.
using ReceiveHandlers = HandlerList<void(const std::string& text, int length)>;

// True on a thread that a link started for `owner`; such a thread must not join itself.
bool onLinkThread(const void* owner) noexcept;
void markLinkThread(const void* owner) noexcept;

// One established link: the two connected sockets with their receive and keep-alive threads.
// Ending it shuts both sockets down; they are closed only after both threads have been joined,
// so no thread of the link can ever touch a descriptor that was reused.
class LinkSession {
  public:
    struct Config {
        KeepAlive keepAlive;
        ReceiveHandlers* handlers = nullptr;
        const std::atomic<bool>* noMarkers = nullptr; // the client's debug switch
        const std::atomic<bool>* kill = nullptr;      // the server's ConnectionKill
        bool logAlive = false;
        const void* owner = nullptr;
    };

    LinkSession(UniqueFd socketSend, UniqueFd socketReceive, Config config);
    ~LinkSession();
    LinkSession(const LinkSession&) = delete;
    LinkSession& operator=(const LinkSession&) = delete;

    // Starts both threads, returns when the link ended or `stop` was signalled, and leaves the
    // link ended with both threads joined. True when `stop` ended it.
    bool runUntilEnded(const Waker& stop);

    void end() noexcept;
    bool connected() const noexcept { return !dead_.load(); }
    bool send(std::string_view bytes);
    float aliveCount() const;

  private:
    void receiveLoop();
    void aliveLoop();
    bool sendLocked(std::string_view bytes);
    bool killed() const noexcept { return config_.kill && config_.kill->load(); }

    UniqueFd socket_send;
    UniqueFd socket_receive;
    Config config_;
    Waker ended_;
    std::atomic<bool> dead_{false};
    mutable std::mutex locker;
    float aliveCount_ = kAliveCredit;
    std::mutex sendLock_; // keeps a marker from landing inside a message
    std::thread thread_receive;
    std::thread thread_alive;
};

} // namespace lan
