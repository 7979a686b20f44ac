#pragma once
// Kiosks: a teacher's fixed award with a running time, and the scans that paid it out.

#include <QString>

#include <optional>

class Db;

namespace store {

// `alloc` as sent ("[1,0,0,0,0]"); `createdAt` in seconds since the epoch.
qint64 addKiosk(Db& db, const QString& school, const QString& teacherId, const QString& info, qint64 minutes,
                const QString& alloc, qint64 createdAt, const QString& remark);

struct Kiosk {
    qint64 id = 0;
    QString teacherId, info, alloc;
    qint64 minutes = 0, createdAt = 0;
};
std::optional<Kiosk> kiosk(Db& db, const QString& kioskId, const QString& school);
// Inside the award's transaction: the scan and the record it made.
void recordKioskScan(Db& db, qint64 kioskId, const QString& studentId, const QString& at, qint64 recordId);

// The first answer given to a scan sent with a key of the kiosk's own: an award names its student
// as the store has them now; a refusal keeps its message.
struct KioskScanAnswer {
    qint64 kioskId = 0;
    bool success = false;
    QString msg;         // a refusal's message
    QString studentName; // an award's student, in English
};
std::optional<KioskScanAnswer> kioskScanAnswer(Db& db, const QString& scanKey);
// Keeps the first answer to `scanKey`: the award's record (0 for a refusal) or the refusal's
// message. False, keeping nothing, when the key has one already (another request with the same
// key got there first).
bool keepKioskScanAnswer(Db& db, const QString& scanKey, qint64 kioskId, qint64 recordId, const QString& msg,
                         const QString& at);

} // namespace store
