#pragma once
// Stored passwords: PBKDF2-HMAC-SHA256 with a random 16-byte salt.
#include <QString>

namespace Password {
constexpr int kIterations = 100000;
QString hash(const QString& password);
bool verify(const QString& password, const QString& stored);
// A stored form no password matches, at the same cost, for accounts that do not exist.
QString dummyHash();
// Key derivations run so far in this process.
quint64 derivations();
// The work factor of hashes made from now on (stored hashes keep their own). Only tests lower
// it: each demo school they open hashes 65 passwords, and that was most of their time.
void setIterationsForTests(int iterations);
} // namespace Password
