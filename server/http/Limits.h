#pragma once
// The largest values the server accepts, and checked arithmetic for every gem sum: a hostile
// amount is refused with a reason instead of wrapping a balance round.

#include <QtGlobal>

#include <array>
#include <optional>

namespace limits {
// One allocation (an award, a kiosk scan, a purchase's share) of one gem kind. A school's reward
// is a handful of gems; a million leaves room for any real use and keeps five kinds summed far
// from the edge of 64 bits.
inline constexpr qint64 kMaxGemsPerKind = 1'000'000;
// A student's balance of one kind: a million awards of the largest size.
inline constexpr qint64 kMaxBalancePerKind = 1'000'000'000'000;
// A kiosk's running time: thirty days.
inline constexpr qint64 kMaxKioskMinutes = 30 * 24 * 60;
// One award of one gem kind by a member of staff: on the reward page, and at every scan of a
// kiosk, which awards without anyone looking.
inline constexpr qint64 kMaxAwardPerKind = 100;
// An account name as typed at a login. Longer ones are refused before anything about them is
// kept, so failed logins cannot fill the store with names.
inline constexpr qsizetype kMaxAccountNameChars = 256;
// A request body: every form of the protocol fits in a few kilobytes.
inline constexpr std::size_t kMaxBodyBytes = 64 * 1024;

inline std::optional<qint64> add(qint64 a, qint64 b) {
    qint64 r = 0;
    if (__builtin_add_overflow(a, b, &r)) return std::nullopt;
    return r;
}

inline std::optional<qint64> mul(qint64 a, qint64 b) {
    qint64 r = 0;
    if (__builtin_mul_overflow(a, b, &r)) return std::nullopt;
    return r;
}

// Each entry within 0..kMaxGemsPerKind.
inline bool allocationInRange(const std::array<qint64, 5>& g) {
    for (qint64 n : g)
        if (n < 0 || n > kMaxGemsPerKind) return false;
    return true;
}

// Each entry within 0..kMaxAwardPerKind.
inline bool awardInRange(const std::array<qint64, 5>& g) {
    for (qint64 n : g)
        if (n < 0 || n > kMaxAwardPerKind) return false;
    return true;
}

// The sum of the five kinds, or nullopt when it does not fit.
inline std::optional<qint64> total(const std::array<qint64, 5>& g) {
    qint64 sum = 0;
    for (qint64 n : g) {
        const auto s = add(sum, n);
        if (!s) return std::nullopt;
        sum = *s;
    }
    return sum;
}

// A balance after adding `delta` (negative for a purchase), or nullopt when it leaves
// 0..kMaxBalancePerKind.
inline std::optional<qint64> balanceAfter(qint64 balance, qint64 delta) {
    const auto r = add(balance, delta);
    if (!r || *r < 0 || *r > kMaxBalancePerKind) return std::nullopt;
    return r;
}
} // namespace limits
