#include "store/StoreKiosk.h"

#include "store/Db.h"
#include "store/StoreAdmin.h"

qint64 store::addKiosk(Db& db, const QString& school, const QString& teacherId, const QString& info, qint64 minutes,
                       const QString& alloc, qint64 createdAt, const QString& remark) {
    // A kiosk pays gems out to whoever scans: the trail keeps who opened it, for how long and what.
    Db::Transaction tx(db);
    const qint64 id = db.insert("INSERT INTO kiosks (school_id, teacher_id, info, minutes, alloc, created_at, remark) "
                                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                                {school, teacherId, info, minutes, alloc, createdAt, remark});
    store::audit(db, teacherId, QStringLiteral("kiosk opened"),
                 QStringLiteral("kiosk %1: %2 minutes, gems %3").arg(id).arg(minutes).arg(alloc));
    tx.commit();
    return id;
}

std::optional<store::Kiosk> store::kiosk(Db& db, const QString& kioskId, const QString& school) {
    const Row k = db.one("SELECT id, teacher_id, info, minutes, alloc, created_at FROM kiosks "
                         "WHERE id = ?1 AND school_id = ?2",
                         {kioskId, school});
    if (k.isEmpty()) return std::nullopt;
    return Kiosk{k[0].toLongLong(), k[1].toString(),   k[2].toString(),
                 k[4].toString(),   k[3].toLongLong(), k[5].toLongLong()};
}

void store::recordKioskScan(Db& db, qint64 kioskId, const QString& studentId, const QString& at, qint64 recordId) {
    db.run("INSERT INTO kiosk_scans (kiosk_id, student_id, at, record_id) VALUES (?1, ?2, ?3, ?4)",
           {kioskId, studentId, at, recordId});
}

std::optional<store::KioskScanAnswer> store::kioskScanAnswer(Db& db, const QString& scanKey) {
    const Row r = db.one("SELECT k.kiosk_id, k.record_id, k.msg, u.name_en FROM kiosk_scan_keys k "
                         "LEFT JOIN records r ON r.id = k.record_id LEFT JOIN users u ON u.id = r.user_id "
                         "WHERE k.scan_key = ?1",
                         {scanKey});
    if (r.isEmpty()) return std::nullopt;
    return KioskScanAnswer{r[0].toLongLong(), !r[1].isNull(), r[2].toString(), r[3].toString()};
}

bool store::keepKioskScanAnswer(Db& db, const QString& scanKey, qint64 kioskId, qint64 recordId, const QString& msg,
                                const QString& at) {
    return db.run("INSERT INTO kiosk_scan_keys (scan_key, kiosk_id, record_id, msg, at) VALUES (?1, ?2, ?3, ?4, ?5) "
                  "ON CONFLICT (scan_key) DO NOTHING",
                  {scanKey, kioskId, recordId ? QVariant(recordId) : QVariant(), msg, at}) == 1;
}
