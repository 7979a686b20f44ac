// Kiosks: a teacher sets one up with a fixed allocation and a running time; each scan awards it.
#include "api/Api.h"
#include "http/Limits.h"
#include "store/Db.h"
#include "store/StoreAdmin.h"
#include "store/StoreKiosk.h"
#include "store/Users.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {
QString overCap() {
    return QStringLiteral("A kiosk cannot award more than %1 gems of one kind").arg(limits::kMaxAwardPerKind);
}

// Every refusal of a scan, with the member the kiosk screen reads its message from.
Reply scanRefusal(const QString& msg, const QString& teacherId) {
    Reply r = fail(msg);
    r.body.insert("msg", msg);
    return r.as(teacherId);
}
} // namespace

Reply api::addKiosk(Ctx& c, const Fields& f, const User& t) {
    const auto alloc = parseAllocation(f.text("gem_num"), QLatin1Char('['), QLatin1Char(']'));
    if (!alloc) return fail(QStringLiteral("The gem allocation is not readable")).as(t.id);
    for (qint64 n : *alloc)
        if (n < 0) return fail(QStringLiteral("A kiosk cannot take gems away")).as(t.id);
    if (!limits::awardInRange(*alloc)) return fail(overCap()).as(t.id);
    const auto minutes = f.integer("minute");
    if (!minutes || *minutes < 0) return fail(QStringLiteral("The running time is not readable")).as(t.id);
    if (*minutes > limits::kMaxKioskMinutes)
        return fail(QStringLiteral("A kiosk cannot run longer than %1 days").arg(limits::kMaxKioskMinutes / 1440))
            .as(t.id);
    // The pass code only guards the kiosk screen on the phone; it is not kept here.
    const qint64 id = store::addKiosk(c.db, t.school, t.id, f.text("info"), *minutes, f.text("gem_num"),
                                      QDateTime::currentSecsSinceEpoch(), f.text("remark"));
    return okWith(QJsonObject{{"kiosk_id", QString::number(id)}}).as(t.id);
}

Reply api::kioskRefused(const Fields& f) {
    return scanRefusal(QStringLiteral("This account cannot run a kiosk"), f.text("teacher_user_id"));
}

namespace {
// A phone's clock may run a little ahead of the server's; a scan kept on the phone counts for a
// day after it was read, no longer.
constexpr qint64 kClockSkewSeconds = 300;
constexpr qint64 kKeptScanSeconds = 24 * 3600;

Reply awarded(const QString& studentName, const QString& teacherId) {
    return okWith(QJsonObject{{"msg", QStringLiteral("Gems awarded to ") + studentName}}).as(teacherId);
}

// The first answer to a key, given again.
Reply firstAnswer(const store::KioskScanAnswer& first, const QString& teacherId) {
    return first.success ? awarded(first.studentName, teacherId) : scanRefusal(first.msg, teacherId);
}

bool readableScanKey(const QString& key) {
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_-]{16,64}$"));
    return form.match(key).hasMatch();
}

QString recordTime(qint64 secs) {
    return QDateTime::fromSecsSinceEpoch(secs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The scan judged as read at `readAt` (seconds since the epoch); `late` when it was sent after it
// was read. With a key, the key and this answer are kept with the award, in its transaction.
// `kioskRow` is the kiosk's id when the kiosk was found, for keeping a refusal's answer.
Reply judgeScan(Ctx& c, const Fields& f, const User& teacher, qint64 readAt, bool late, const QString& key,
                qint64& kioskRow) {
    const QString school = f.text("school_id");
    const QString teacherId = f.text("teacher_user_id");
    auto refuse = [&](const QString& msg) { return scanRefusal(msg, teacherId); };

    Db::Transaction tx(c.db);
    const auto k = store::kiosk(c.db, f.text("kiosk_id"), school);
    if (!k) return refuse(QStringLiteral("This kiosk does not exist"));
    if (k->teacherId != teacher.id) return refuse(QStringLiteral("This kiosk belongs to another teacher"));
    kioskRow = k->id;
    // Stored rows from before the limits may hold anything: an end past 64 bits counts as over.
    const auto seconds = limits::mul(k->minutes, 60);
    const auto end = seconds ? limits::add(k->createdAt, *seconds) : std::nullopt;
    if (!end || readAt >= *end)
        return refuse(late && QDateTime::currentSecsSinceEpoch() - readAt > kClockSkewSeconds
                          ? QStringLiteral("The kiosk's time was over when this was scanned")
                          : QStringLiteral("The kiosk's time is over"));
    if (readAt < k->createdAt - kClockSkewSeconds)
        return refuse(QStringLiteral("This was scanned before the kiosk was opened"));
    const auto student = findStudentByCode(c.db, school, f.text("student_id"));
    if (!student) return refuse(QStringLiteral("This code names no student of the school"));
    const auto alloc = parseAllocation(k->alloc, QLatin1Char('['), QLatin1Char(']'));
    if (!alloc || !limits::allocationInRange(*alloc))
        return refuse(QStringLiteral("This kiosk's allocation is damaged"));
    // A kiosk set up before the cap keeps to it too: each scan pays out unattended.
    if (!limits::awardInRange(*alloc)) return refuse(overCap());
    for (int i = 0; i < 5; ++i)
        if (!limits::balanceAfter(student->gems[std::size_t(i)], (*alloc)[std::size_t(i)]))
            return refuse(QStringLiteral("This student holds the most gems of a kind the school allows"));

    qint64 amount = 0;
    for (qint64 n : *alloc)
        amount += n;
    // A scan sent late counts on the day it was read, against the caps of that day.
    const QDateTime read = QDateTime::fromSecsSinceEpoch(readAt);
    if (const auto over = store::dailyCapRefusal(c.db, teacher.id, k->id, amount, late ? read.date() : QDate()))
        return refuse(*over);
    const QString info = k->info;
    const QString at = late ? recordTime(readAt) : nowText();
    // The balance check above read a snapshot; awardGems' conditional update is what holds when
    // another process awards the same student at the same moment.
    const qint64 record =
        awardGemsAt(c.db, at, student->id, *alloc, info.isEmpty() ? QStringLiteral("Gem kiosk") : info,
                    QStringLiteral("Kiosk of ") + teacher.nameEn, QStringLiteral("kiosk"), {}, {}, teacher.id);
    store::recordKioskScan(c.db, k->id, student->id, at, record);
    // The same key sent twice at once: the one that keeps it first awards, the other gives its answer.
    if (!key.isEmpty() && !store::keepKioskScanAnswer(c.db, key, k->id, record, {}, nowText())) {
        const auto first = store::kioskScanAnswer(c.db, key);
        // Not yet to be seen from here: no answer, so the kiosk sends it again, as after any conflict.
        if (!first) throw DbError("a scan key kept by another request is not yet visible", DbError::Kind::Conflict);
        return firstAnswer(*first, teacherId);
    }
    tx.commit();
    return awarded(student->nameEn, teacherId);
}
} // namespace

Reply api::scanKiosk(Ctx& c, const Fields& f, const User& teacher) {
    const QString teacherId = f.text("teacher_user_id");
    const QString key = f.text("scan_key");
    const QString readText = f.text("scanned_at");
    auto refuse = [&](const QString& msg) { return scanRefusal(msg, teacherId); };
    if (!key.isEmpty() && !readableScanKey(key)) return refuse(QStringLiteral("This scan's key is not readable"));

    const qint64 now = QDateTime::currentSecsSinceEpoch();
    qint64 readAt = now;
    if (!readText.isEmpty()) {
        const QDateTime read = QDateTime::fromString(readText, Qt::ISODateWithMs);
        // The offset is part of the time: without one it could be any zone's.
        if (!read.isValid() || read.timeSpec() == Qt::LocalTime)
            return refuse(QStringLiteral("This scan's time is not readable"));
        readAt = read.toSecsSinceEpoch();
    }
    // A key already answered gets that answer again, however late, and nothing is awarded twice.
    if (!key.isEmpty())
        if (const auto first = store::kioskScanAnswer(c.db, key)) {
            if (QString::number(first->kioskId) != f.text("kiosk_id"))
                return refuse(QStringLiteral("This scan's key belongs to another kiosk"));
            return firstAnswer(*first, teacherId);
        }
    if (readAt > now + kClockSkewSeconds) return refuse(QStringLiteral("This scan's time is still to come"));
    if (readAt < now - kKeptScanSeconds) return refuse(QStringLiteral("This was scanned more than a day ago"));
    // A kiosk that keeps scans sends the read time with every scan; only one sent well after it
    // was read is told so in the refusal.
    const bool late = !readText.isEmpty();
    qint64 kioskRow = 0;
    if (key.isEmpty()) return judgeScan(c, f, teacher, readAt, late, key, kioskRow);
    Reply r = judgeScan(c, f, teacher, readAt, late, key, kioskRow);
    if (!r.body.value(QStringLiteral("success")).toBool() && kioskRow) {
        Db::Transaction tx(c.db);
        store::keepKioskScanAnswer(c.db, key, kioskRow, 0, r.body.value(QStringLiteral("msg")).toString(), nowText());
        tx.commit();
    }
    return r;
}
