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

} // namespace store
