// What the school holds about one student, and leavers' names forgotten.
#include "admin/AdminVerbKit.h"

#include "admin/StudentArchive.h"
#include "store/StorePrivacy.h"

namespace adminverbs {

int studentExportVerb(Context& c, const QStringList& words) {
    QStringList a = words;
    const char* usage = "export student LOGIN --out FILE.zip";
    const QString file = takeOption(a, "--out").value_or(QString());
    if (a.size() != 1 || file.isEmpty()) return bad(c, usage);
    const auto zip = archive::studentArchive(c.db(), c.school, a[0]);
    if (!zip) return fail(c, QStringLiteral("there is no student %1").arg(a[0]));
    QFile f(QDir::current().absoluteFilePath(file));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(*zip) != zip->size())
        return fail(c, QStringLiteral("cannot write %1").arg(file));
    store::audit(c.db(), QStringLiteral("command line"), QStringLiteral("export student"), a[0]);
    out(c) << "what the school holds about " << a[0] << " is in " << file << "\n";
    return 0;
}

int purgeVerb(Context& c, const QStringList& words) {
    QStringList a = words;
    const char* usage = "purge-leavers --left-before YYYY-MM-DD [--dry-run]";
    const bool dry = takeFlag(a, "--dry-run");
    const QString before = takeOption(a, "--left-before").value_or(QString());
    if (!a.isEmpty() || before.isEmpty() || !isDate(before)) return bad(c, usage);
    const store::PurgeResult r = store::purgeLeavers(c.db(), c.school, before, dry, QStringLiteral("command line"));
    for (const QString& l : r.accounts)
        out(c) << (dry ? "would forget " : "forgot ") << l << "\n";
    out(c) << (dry ? "dry run: " : "") << r.accounts.size()
           << (dry ? " leavers' names would be forgotten; nothing was written\n" : " leavers' names forgotten\n");
    if (!r.logCleared)
        out(c) << "the store's log is in use by a running server; the old pages leave it at its next checkpoint\n";
    return 0;
}

} // namespace adminverbs
