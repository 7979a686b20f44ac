// Kiosks: a teacher sets one up with a fixed allocation and a running time; each scan awards it.
#include "api/Api.h"
#include "http/Limits.h"
#include "store/Db.h"
#include "store/StoreAdmin.h"
#include "store/StoreKiosk.h"
#include "store/Users.h"

#include <QDateTime>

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

Reply api::scanKiosk(Ctx& c, const Fields& f, const User& teacher) {
    const QString school = f.text("school_id");
    const QString teacherId = f.text("teacher_user_id");
    auto refuse = [&](const QString& msg) { return scanRefusal(msg, teacherId); };

    Db::Transaction tx(c.db);
    const auto k = store::kiosk(c.db, f.text("kiosk_id"), school);
    if (!k) return refuse(QStringLiteral("This kiosk does not exist"));
    if (k->teacherId != teacher.id) return refuse(QStringLiteral("This kiosk belongs to another teacher"));
    // Stored rows from before the limits may hold anything: an end past 64 bits counts as over.
    const auto seconds = limits::mul(k->minutes, 60);
    const auto end = seconds ? limits::add(k->createdAt, *seconds) : std::nullopt;
    if (!end || QDateTime::currentSecsSinceEpoch() >= *end) return refuse(QStringLiteral("The kiosk's time is over"));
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
    if (const auto over = store::dailyCapRefusal(c.db, teacher.id, k->id, amount)) return refuse(*over);
    const QString info = k->info;
    // The balance check above read a snapshot; awardGems' conditional update is what holds when
    // another process awards the same student at the same moment.
    const qint64 record =
        awardGems(c.db, student->id, *alloc, info.isEmpty() ? QStringLiteral("Gem kiosk") : info,
                  QStringLiteral("Kiosk of ") + teacher.nameEn, QStringLiteral("kiosk"), {}, {}, teacher.id);
    store::recordKioskScan(c.db, k->id, student->id, nowText(), record);
    tx.commit();
    const QString msg = QStringLiteral("Gems awarded to ") + student->nameEn;
    return okWith(QJsonObject{{"msg", msg}}).as(teacherId);
}
