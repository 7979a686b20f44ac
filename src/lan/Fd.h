#pragma once

#include <chrono>

namespace lan {

// Owns one file descriptor and closes it exactly once.
class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) noexcept : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const noexcept { return fd_; }
    explicit operator bool() const noexcept { return fd_ >= 0; }
    void reset(int fd = -1) noexcept;
    int release() noexcept;

  private:
    int fd_ = -1;
};

// A pipe that, once signalled, stays readable: every thread polling it wakes, now or later.
// This is how blocked reads, accepts, connects and waits are ended promptly.
class Waker {
  public:
    Waker(); // throws std::system_error
    void signal() noexcept;
    bool signalled() const noexcept;
    // Waits up to `timeout`; true when signalled.
    bool waitFor(std::chrono::milliseconds timeout) const noexcept;
    // Forgets earlier signals.
    void drain() noexcept;
    int fd() const noexcept { return read_.get(); }

  private:
    UniqueFd read_;
    UniqueFd write_;
};

} // namespace lan
