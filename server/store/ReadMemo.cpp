#include "store/ReadMemo.h"

#include <mutex>

std::optional<QVariantList> ReadMemo::find(const QString& key) const {
    if (!live_.load()) return std::nullopt;
    std::shared_lock lock(mutex_);
    const auto it = rows_.constFind(key);
    if (it == rows_.constEnd() || it->gen != gen_.load()) return std::nullopt;
    return it->row;
}

void ReadMemo::keep(Ticket t, const QString& key, const QVariantList& row) {
    if (beforeKeep_) beforeKeep_();
    if (t == 0) return;
    std::unique_lock lock(mutex_);
    // Checked under the lock, so a generation started after this check outdates the row kept.
    if (!live_.load() || gen_.load() != t) return;
    if (rows_.size() >= kMaxRows) {
        rows_.removeIf([&](const auto& e) { return e.value().gen != t; });
        // All of them current: start afresh rather than scan again at each new row.
        if (rows_.size() >= kMaxRows) rows_.clear();
    }
    rows_.insert(key, Kept{t, row});
}

void ReadMemo::setLive(bool live) {
    if (live) {
        forget();
        live_.store(true);
    } else if (live_.exchange(false)) {
        forget();
        outages_.fetch_add(1);
    }
}
