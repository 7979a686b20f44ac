#pragma once
// The embedded store's writer gate (DbSqlite.cpp).

#include <condition_variable>
#include <deque>
#include <mutex>

namespace sqlitestore {
// The writer's gate, taken in the order asked: under a burst of purchases a plain mutex lets a
// running thread barge ahead again and again, and a few buyers wait hundreds of milliseconds.
class FifoGate {
  public:
    void lock() {
        std::unique_lock l(m_);
        if (!held_ && waiting_.empty()) {
            held_ = true;
            return;
        }
        Waiter w;
        waiting_.push_back(&w);
        w.cv.wait(l, [&] { return w.granted; });
    }
    // Whether somebody waits for the gate now. Waiters never give up, so while the holder sees
    // one, its unlock hands the gate to a waiter and the gate is never free in between.
    bool contended() {
        std::lock_guard l(m_);
        return !waiting_.empty();
    }
    // Hands the gate straight to the longest waiter.
    void unlock() {
        std::lock_guard l(m_);
        if (waiting_.empty()) {
            held_ = false;
            return;
        }
        Waiter* next = waiting_.front();
        waiting_.pop_front();
        next->granted = true;
        next->cv.notify_one();
    }

  private:
    struct Waiter {
        std::condition_variable cv;
        bool granted = false;
    };
    std::mutex m_;
    bool held_ = false;
    std::deque<Waiter*> waiting_;
};
} // namespace sqlitestore
