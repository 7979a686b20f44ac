#include "store/StoreRecords.h"

#include "store/Db.h"

// Written out in full each way, so that every statement is a literal.
#define SG_RECORDS_WHERE " AND r.at >= ?2 AND r.at <= ?3"
#define SG_RECORD_LINE                                                                                                 \
    "SELECT r.title_en, r.at, r.g0, r.g1, r.g2, r.g3, r.g4, r.message, s.name_en FROM records r "                      \
    "JOIN users s ON s.id = r.user_id WHERE "
#define SG_RECORD_ORDER " ORDER BY r.at DESC, r.id DESC LIMIT ?4 OFFSET ?5"

qint64 store::recordCount(Db& db, const QString& userId, bool given, const QString& start, const QString& end) {
    const char* sql = given ? "SELECT COUNT(*) FROM records r WHERE r.awarded_by = ?1" SG_RECORDS_WHERE
                            : "SELECT COUNT(*) FROM records r WHERE r.user_id = ?1" SG_RECORDS_WHERE;
    return db.one(sql, {userId, start, end})[0].toLongLong();
}

QList<store::RecordLine> store::recordPage(Db& db, const QString& userId, bool given, const QString& start,
                                           const QString& end, int limit, qint64 offset) {
    const char* sql = given ? SG_RECORD_LINE "r.awarded_by = ?1" SG_RECORDS_WHERE SG_RECORD_ORDER
                            : SG_RECORD_LINE "r.user_id = ?1" SG_RECORDS_WHERE SG_RECORD_ORDER;
    QList<RecordLine> out;
    for (const Row& r : db.select(sql, {userId, start, end, limit, offset})) {
        RecordLine l{r[0].toString(), r[1].toString(), r[7].toString(), {}, r[8].toString()};
        for (int i = 0; i < 5; ++i)
            l.gems[std::size_t(i)] = r[2 + i].toLongLong();
        out.append(l);
    }
    return out;
}
