#pragma once
// Stored passwords: Argon2id (libsodium's crypto_pwhash) for every hash made now; PBKDF2-HMAC-SHA256
// hashes of older stores still verify, and are replaced by Argon2id at the account's next sign-in.
// The rule a new password must meet lives here too, so every path that sets one applies the same.
#include <QString>

#include <cstddef>
#include <optional>

namespace Password {
// Argon2id's cost: two passes over 19 MiB, one lane, the cheapest setting the common
// password-storage guidance accepts; dearer settings bought little more against a guesser who has
// the store, and cost every sign-in and roster line four times as much.
constexpr unsigned long long kOpsLimit = 2;
constexpr std::size_t kMemLimit = std::size_t(19) << 20;
// At most this many derivations run at once, whatever asks for them: memory stays bounded
// (8 x 19 MiB) however many sign-ins or roster lines arrive together.
constexpr int kMaxParallel = 8;
// The work factor older stores' PBKDF2 hashes carry, for dummy checks of that kind.
constexpr int kIterations = 100000;

QString hash(const QString& password);
bool verify(const QString& password, const QString& stored);
// Whether a stored hash that just verified should be replaced by hash(): older kinds and costs.
bool needsRehash(const QString& stored);
// A stored form no password matches, at the same cost, for accounts that do not exist.
QString dummyHash();
// Key derivations run so far in this process.
quint64 derivations();

// A new password has 10 to 256 characters for staff and administrators, 8 to 256 for students.
constexpr int kMinStaffLength = 10;
constexpr int kMinStudentLength = 8;
// The longest: no person types more, and each derivation reads all of it.
constexpr int kMaxLength = 256;
int minLength(bool student);
// Why `password` may not be set for such an account, in English and Chinese; nullopt when it may.
std::optional<QString> refusal(const QString& password, bool student);

// Only tests lower the cost of hashes made from now on (stored hashes keep their own): each demo
// school they open hashes 65 passwords, and that was most of their time.
void setCostForTests(unsigned long long opsLimit, std::size_t memLimit);
// The PBKDF2 rounds of pbkdf2HashForTests and of nothing else.
void setIterationsForTests(int iterations);
// A hash of the older kind, as a store made before Argon2id holds it.
QString pbkdf2HashForTests(const QString& password);
} // namespace Password
