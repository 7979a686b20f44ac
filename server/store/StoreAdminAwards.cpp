#include "store/StoreAdmin.h"
#include "texts/Texts.h"

#include "api/Protocol.h"
#include "store/Db.h"

#include <QDate>
#include <QRegularExpression>

#include <stdexcept>

namespace store {
namespace {
// What counts as an award: not what the shop took or gave back, nor a reversal's own row.
constexpr const char* kAwardSources = "r.source NOT IN ('shop', 'refund', 'reversal', 'yearend')";
} // namespace

QList<Award> awards(Db& db, const QString& school, const AwardFilter& f) {
    const QByteArray sql =
        QByteArray("SELECT r.id, r.at, u.id, u.name_en, COALESCE(c.name, ''), COALESCE(c.grade_id, ''), "
                   "COALESCE(r.awarded_by, ''), COALESCE(s.name_en, ''), r.source, r.title_en, r.message, "
                   "r.g0, r.g1, r.g2, r.g3, r.g4, "
                   "EXISTS (SELECT 1 FROM award_reversals v WHERE v.record_id = r.id) "
                   "FROM records r JOIN users u ON u.id = r.user_id LEFT JOIN classes c ON c.code = r.class_at_award "
                   "LEFT JOIN users s ON s.id = r.awarded_by "
                   "WHERE u.school_id = ?1 AND ") +
        kAwardSources +
        " AND (?2 = '' OR r.at >= ?2) AND (?3 = '' OR r.at < ?3 || 'z') AND (?4 = '' OR r.awarded_by = ?4) "
        "AND (?5 = '' OR r.user_id = ?5) AND (?6 = '' OR r.source = ?6) ORDER BY r.at DESC, r.id DESC LIMIT ?7";
    QList<Award> out;
    for (const Row& r : db.select(sql.constData(), {school, f.from, f.to, f.giverId, f.studentId, f.source, f.limit})) {
        Award a;
        a.id = r[0].toLongLong();
        a.at = r[1].toString();
        a.studentId = r[2].toString();
        a.studentName = r[3].toString();
        a.className = r[4].toString();
        a.gradeId = r[5].toString();
        a.giverId = r[6].toString();
        a.giverName = r[7].toString();
        a.source = r[8].toString();
        a.title = r[9].toString();
        a.message = r[10].toString();
        for (int i = 0; i < 5; ++i)
            a.gems[std::size_t(i)] = r[11 + i].toLongLong();
        a.reversed = r[16].toBool();
        out.append(a);
    }
    return out;
}

std::optional<QString> reverseAward(Db& db, const QString& school, qint64 recordId, const QString& staffId,
                                    const QString& reason) {
    if (reason.trimmed().isEmpty()) return texts::both("store.reversal_needs_reason");
    Db::Transaction tx(db);
    const QByteArray sql = QByteArray("SELECT r.user_id, r.title_en, r.g0, r.g1, r.g2, r.g3, r.g4 FROM records r "
                                      "JOIN users u ON u.id = r.user_id WHERE r.id = ?1 AND u.school_id = ?2 AND ") +
                           kAwardSources;
    const Row r = db.one(sql.constData(), {recordId, school});
    if (r.isEmpty()) return texts::both("store.no_award", {recordId});
    lockUser(db, r[0].toString());
    if (!db.one("SELECT 1 FROM award_reversals WHERE record_id = ?1", {recordId}).isEmpty())
        return texts::both("store.reversed_already");
    Gems minus{};
    for (int i = 0; i < 5; ++i)
        minus[std::size_t(i)] = -r[2 + i].toLongLong();
    const Row bal = db.one("SELECT g0, g1, g2, g3, g4 FROM users WHERE id = ?1", {r[0]});
    for (int i = 0; i < 5; ++i)
        if (bal[i].toLongLong() + minus[std::size_t(i)] < 0)
            return QStringLiteral(
                "The student has spent some of these gems: reversing would take a balance below zero");
    qint64 rec = 0;
    try {
        rec = awardGems(db, r[0].toString(), minus, QStringLiteral("Reversed: ") + r[1].toString(), reason.trimmed(),
                        QStringLiteral("reversal"), {}, {}, staffId);
    } catch (const std::range_error&) {
        return texts::both("store.gems_spent");
    }
    db.run("INSERT INTO award_reversals (record_id, reversal_record, by_user, reason, at) VALUES (?1, ?2, ?3, ?4, ?5)",
           {recordId, rec, staffId, reason.trimmed(), nowText()});
    audit(db, staffId, QStringLiteral("award reversed"),
          QStringLiteral("award %1 to %2: %3").arg(recordId).arg(r[0].toString(), reason.trimmed()));
    tx.commit();
    return std::nullopt;
}

bool awardGivenBy(Db& db, qint64 recordId, const QString& giverId) {
    return !db.one("SELECT 1 FROM records WHERE id = ?1 AND awarded_by = ?2", {recordId, giverId}).isEmpty();
}

std::optional<QString> dailyCapRefusal(Db& db, const QString& giverId, qint64 kioskId, qint64 amount,
                                       const QDate& day) {
    const qint64 staffCap = setting(db, QStringLiteral("daily_cap_staff"), QStringLiteral("0")).toLongLong();
    const qint64 kioskCap =
        kioskId ? setting(db, QStringLiteral("daily_cap_kiosk"), QStringLiteral("0")).toLongLong() : 0;
    if (staffCap <= 0 && kioskCap <= 0) return std::nullopt;
    lockUser(db, giverId);
    const QDate on = day.isValid() ? day : QDate::currentDate();
    const QString today = on.toString(Qt::ISODate);
    // The day after, as records keep their time: "yyyy-MM-dd HH:mm:ss" sorts before it.
    const QString dayAfter = on.addDays(1).toString(Qt::ISODate);
    auto refusal = [](qint64 cap, const char* whose, qint64 given) {
        return QStringLiteral("This passes the daily limit of %1 gems %2 (%3 given today) 超出每日 %1 顆寶石的上限")
            .arg(cap)
            .arg(QLatin1String(whose))
            .arg(given);
    };
    if (kioskCap > 0) {
        const qint64 given = db.one("SELECT COALESCE(SUM(r.g0 + r.g1 + r.g2 + r.g3 + r.g4), 0) FROM kiosk_scans k "
                                    "JOIN records r ON r.id = k.record_id WHERE k.kiosk_id = ?1 AND r.at >= ?2 "
                                    "AND r.at < ?3",
                                    {kioskId, today, dayAfter})
                                 .value(0)
                                 .toLongLong();
        if (given + amount > kioskCap) return refusal(kioskCap, "for a kiosk", given);
    }
    if (staffCap > 0) {
        // A kiosk scan is recorded as given by the kiosk's teacher, so opening kiosks is no way past the cap.
        const qint64 given =
            db.one("SELECT COALESCE(SUM(g0 + g1 + g2 + g3 + g4), 0) FROM records WHERE awarded_by = ?1 AND at >= ?2 "
                   "AND at < ?3 AND source NOT IN ('shop', 'refund', 'reversal', 'seed', 'yearend')",
                   {giverId, today, dayAfter})
                .value(0)
                .toLongLong();
        if (given + amount > staffCap) return refusal(staffCap, "for a staff member", given);
    }
    return std::nullopt;
}

namespace {
// A day as records keep it: the first ten characters of their time.
bool plainDay(const QString& d) {
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return d.isEmpty() || re.match(d).hasMatch();
}

QList<ReportRow> reportRows(const QList<Row>& rows) {
    QList<ReportRow> out;
    for (const Row& r : rows) {
        ReportRow row{r[0].toString(), {}};
        for (int i = 0; i < 5; ++i)
            row.gems[std::size_t(i)] = r[1 + i].toLongLong();
        out.append(row);
    }
    return out;
}
} // namespace

QList<ReportRow> awardReport(Db& db, const QString& school, const QString& groupBy, const QString& from,
                             const QString& to) {
    if (!plainDay(from) || !plainDay(to)) return awardReportFromRecords(db, school, groupBy, from, to);
    // The same groups as awardReportFromRecords, from the totals per day: summed per class and
    // giver first, so the names are looked up once a group, not once a day.
    const char* key = groupBy == QLatin1String("grade")   ? "COALESCE(g.name_en, '')"
                      : groupBy == QLatin1String("staff") ? "COALESCE(s.name_en, NULLIF(t.awarded_by, ''), '')"
                      : groupBy == QLatin1String("kind")  ? "''"
                                                          : "COALESCE(c.name, '')";
    const QByteArray sql = QByteArray("SELECT ") + key +
                           ", SUM(t.g0), SUM(t.g1), SUM(t.g2), SUM(t.g3), SUM(t.g4) FROM "
                           "(SELECT class_code, awarded_by, SUM(g0) AS g0, SUM(g1) AS g1, SUM(g2) AS g2, "
                           "SUM(g3) AS g3, SUM(g4) AS g4, SUM(n) AS n FROM award_days WHERE school_id = ?1 "
                           "AND (?2 = '' OR day >= ?2) AND (?3 = '' OR day <= ?3) GROUP BY class_code, awarded_by) t "
                           "LEFT JOIN classes c ON c.code = t.class_code LEFT JOIN grades g ON g.id = c.grade_id "
                           "LEFT JOIN users s ON s.id = t.awarded_by GROUP BY 1 HAVING SUM(t.n) > 0 ORDER BY 1";
    return reportRows(db.select(sql.constData(), {school, from, to}));
}

QList<ReportRow> awardReportFromRecords(Db& db, const QString& school, const QString& groupBy, const QString& from,
                                        const QString& to) {
    // The grouping is one of four fixed expressions, never request text. Class and grade are the
    // student's when the award was given.
    const char* key = groupBy == QLatin1String("grade")   ? "COALESCE(g.name_en, '')"
                      : groupBy == QLatin1String("staff") ? "COALESCE(s.name_en, a.awarded_by, '')"
                      : groupBy == QLatin1String("kind")  ? "''"
                                                          : "COALESCE(c.name, '')";
    // Each row counts for the award it belongs to (a): a reversal (r) lowers the award it
    // reverses (its giver, student and class), counted on the day of the reversal; any other row
    // is its own award.
    const QByteArray sql = QByteArray("SELECT ") + key +
                           ", SUM(r.g0), SUM(r.g1), SUM(r.g2), SUM(r.g3), SUM(r.g4) FROM records r "
                           "LEFT JOIN award_reversals v ON r.source = 'reversal' AND v.reversal_record = r.id "
                           "JOIN records a ON a.id = COALESCE(v.record_id, r.id) "
                           "JOIN users u ON u.id = a.user_id LEFT JOIN classes c ON c.code = a.class_at_award "
                           "LEFT JOIN grades g ON g.id = c.grade_id LEFT JOIN users s ON s.id = a.awarded_by "
                           "WHERE u.school_id = ?1 AND r.source NOT IN ('shop', 'refund', 'yearend') "
                           "AND (?2 = '' OR r.at >= ?2) AND (?3 = '' OR r.at < ?3 || 'z') GROUP BY 1 ORDER BY 1";
    return reportRows(db.select(sql.constData(), {school, from, to}));
}

} // namespace store
