#pragma once

#include "Log.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lan {

template <typename Signature> class HandlerList;

// Handlers that may be added and removed from any thread while another thread calls them.
// Once remove() returns on a thread other than the calling one, that handler is neither running
// nor called again; a handler may remove itself (or others) from inside a call.
template <typename... Args> class HandlerList<void(Args...)> {
  public:
    using Handler = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Id add(Handler handler) {
        std::lock_guard guard(lock_);
        const Id id = ++lastId_;
        entries_.push_back({id, std::make_shared<Handler>(std::move(handler))});
        return id;
    }

    bool remove(Id id) {
        std::unique_lock guard(lock_);
        auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
        if (it == entries_.end()) return false;
        entries_.erase(it);
        const auto self = std::this_thread::get_id();
        idle_.wait(guard, [&] {
            return std::all_of(callers_.begin(), callers_.end(), [&](std::thread::id t) { return t == self; });
        });
        return true;
    }

    bool empty() const {
        std::lock_guard guard(lock_);
        return entries_.empty();
    }

    void operator()(Args... args) {
        std::vector<Entry> snapshot;
        {
            std::lock_guard guard(lock_);
            snapshot = entries_;
            callers_.push_back(std::this_thread::get_id());
        }
        for (const Entry& entry : snapshot) {
            if (!present(entry.id)) continue;
            try {
                (*entry.handler)(args...);
            } catch (const std::exception& e) {
                log(std::string("handler failed: ") + e.what());
            } catch (...) {
                log("handler failed");
            }
        }
        {
            std::lock_guard guard(lock_);
            callers_.erase(std::find(callers_.begin(), callers_.end(), std::this_thread::get_id()));
        }
        idle_.notify_all();
    }

  private:
    struct Entry {
        Id id;
        std::shared_ptr<Handler> handler;
    };

    bool present(Id id) const {
        std::lock_guard guard(lock_);
        return std::any_of(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    }

    mutable std::mutex lock_;
    std::condition_variable idle_;
    std::vector<Entry> entries_;
    std::vector<std::thread::id> callers_;
    Id lastId_ = 0;
};

} // namespace lan
