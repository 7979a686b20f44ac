#pragma once
// Rows of one read kept in the process, for the shared store, where a trip to the database costs
// more than the rest of a request: the session lookup, which every signed-in request makes.
//
// Only for statements that read nothing but sessions, users and classes: their triggers (schema
// step 5) notify every process listening on kChannel of a change, and a change made by this process forgets everything
// at once. A row is kept under the generation it was read in, taken before its statement ran; any write or notification
// starts a new generation, so a read that overlapped a write is never kept, and nothing kept before the write is served
// after it. While the process is not listening (before the listening connection is up, or while it is lost) nothing is
// served or kept.

#include <QHash>
#include <QString>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <optional>
#include <shared_mutex>

class ReadMemo {
  public:
    static constexpr const char* kChannel = "sg_store_changed";
    static constexpr int kMaxRows = 10000;

    using Ticket = quint64; // 0: the row read under it is not kept
    Ticket ticket() const { return live_.load() ? gen_.load() : 0; }
    std::optional<QVariantList> find(const QString& key) const;
    // Keeps `row` unless something changed since `t` was taken.
    void keep(Ticket t, const QString& key, const QVariantList& row);
    void forget() { gen_.fetch_add(1); }

    // The watcher's side: listening (a fresh start, nothing kept from before), or not.
    void setLive(bool live);
    bool live() const { return live_.load(); }

    // For tests: how often the listening connection was lost; a hook run between a read and
    // its keeping; holding the watcher off reconnecting.
    int outages() const { return outages_.load(); }
    void setBeforeKeep(std::function<void()> hook) { beforeKeep_ = std::move(hook); }
    void holdReconnect(bool hold) { holdReconnect_.store(hold); }
    bool reconnectHeld() const { return holdReconnect_.load(); }

  private:
    struct Kept {
        Ticket gen;
        QVariantList row;
    };
    mutable std::shared_mutex mutex_;
    QHash<QString, Kept> rows_;
    std::atomic<quint64> gen_{1};
    std::atomic<bool> live_{false};
    std::atomic<int> outages_{0};
    std::atomic<bool> holdReconnect_{false};
    std::function<void()> beforeKeep_;
};
