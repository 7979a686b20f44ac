// The students an award form names, and the answer when the store is too busy to award them.
#include "store/Db.h"
#include "store/StoreAdmin.h"
#include "web/Html.h"
#include "web/WebCommon.h"

#include <QMap>

#include <httplib.h>

void web::lockStudents(Db& db, const QList<User>& chosen) {
    QStringList ids;
    for (const User& s : chosen)
        ids.append(s.id);
    lockUsers(db, ids);
}

namespace {
// The pages' own forms name each student by user id, which the school's switch on scanned codes
// does not govern; anything else is taken as a scanned code.
std::optional<User> formStudent(Db& db, const QString& school, const QString& field) {
    const QString id = field.trimmed();
    if (auto u = findUser(db, school, id); u && u->isStudent() && !store::isDisabled(db, school, u->id)) return u;
    return findStudentByCode(db, school, id);
}
} // namespace

web::Named web::studentsNamed(Db& db, const QString& school, const QStringList& codes) {
    QMap<QString, User> byId; // ordered by id
    Named out;
    for (const QString& code : codes) {
        if (const auto s = formStudent(db, school, code)) {
            byId.insert(s->id, *s);
            continue;
        }
        const auto u = findUser(db, school, code.trimmed());
        const bool left = u && u->isStudent() && store::isDisabled(db, school, u->id);
        out.refused << (left ? QStringLiteral("%1 (%2): the account is disabled, no gems given 帳戶已停用，未有獎勵")
                                   .arg(u->nameEn, u->className)
                             : QStringLiteral("%1: not a student of this school, no gems given 不是本校學生，未有獎勵")
                                   .arg(code.trimmed()));
    }
    out.chosen = byId.values();
    return out;
}

void web::sendBusy(httplib::Response& res) {
    send(res, 503,
         html::errorPage(QStringLiteral("The school's records are busy with other awards just now, and nothing "
                                        "was awarded. Please send the form again.")));
}
