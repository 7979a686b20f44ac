// The family verb: a guardian code for a script to hand on, one per call.
#include "admin/AdminVerbKit.h"

#include "store/StoreFamily.h"

#include <QDateTime>

namespace adminverbs {

int guardianCodeVerb(Context& c, const QStringList& a) {
    if (a.size() != 2 || a[0] != QLatin1String("print")) return bad(c, "guardian-code print LOGIN");
    const auto u = findUserByName(c.db(), c.school, a[1]);
    if (!u || !u->isStudent()) return fail(c, QStringLiteral("there is no student %1").arg(a[1]));
    const QStringList codes = store::family::printCodes(c.db(), c.school, {u->id}, QStringLiteral("command line"),
                                                        QDateTime::currentSecsSinceEpoch());
    if (codes.value(0).isEmpty()) return fail(c, QStringLiteral("%1 is disabled or archived").arg(a[1]));
    out(c) << codes[0] << "\n";
    return 0;
}

} // namespace adminverbs
