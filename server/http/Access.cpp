#include "http/Access.h"

#include "http/Sessions.h"

#include <httplib.h>

Reply sessionRefusal(const QString& reasonEn, const QString& reasonTc, const QString& user) {
    return failWith(reasonEn, QJsonObject{{"reason_en", reasonEn}, {"reason_tc", reasonTc}, {"msg", reasonEn}})
        .as(user);
}

std::optional<Reply> checkAccess(const Access& a, const Session* s, const Fields& f, const QString& school) {
    using Need = Access::Need;
    if (a.need == Need::Nothing) return std::nullopt;
    const QString named = a.field ? f.text(a.field) : QString();
    if (!s) return sessionRefusal(QStringLiteral("Please log in again"), QStringLiteral("請重新登入"), named);
    QString namedSchool = f.text("school_id");
    if (f.value("school_id").isUndefined()) namedSchool = school;
    if (namedSchool != s->school)
        return sessionRefusal(QStringLiteral("This account belongs to another school"),
                              QStringLiteral("此帳戶屬於另一所學校"), s->userId);
    if (a.need == Need::SchoolMember) return std::nullopt;
    if (named != s->userId)
        return sessionRefusal(QStringLiteral("Please log in again"), QStringLiteral("請重新登入"), s->userId);
    if (a.need == Need::StaffUser && s->isStudent())
        return sessionRefusal(QStringLiteral("This account may not do this"), QStringLiteral("此帳戶不可進行此操作"),
                              s->userId);
    return std::nullopt;
}

bool fromAnotherSite(const httplib::Request& req, bool secure) {
    if (QByteArray::fromStdString(req.get_header_value("Sec-Fetch-Site")).toLower() == "cross-site") return true;
    if (!req.has_header("Origin")) return false;
    const QByteArray origin = QByteArray::fromStdString(req.get_header_value("Origin")).toLower();
    const QByteArray host = QByteArray::fromStdString(req.get_header_value("Host")).toLower();
    return host.isEmpty() || origin != (secure ? "https://" : "http://") + host;
}
