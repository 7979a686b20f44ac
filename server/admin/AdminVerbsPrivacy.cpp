// What the school holds about one student, and leavers' names forgotten.
#include "admin/AdminVerbKit.h"

#include "admin/StudentArchive.h"
#include "store/StorePrivacy.h"
#include "texts/Texts.h"

namespace adminverbs {

int studentExportVerb(Context& c, const QStringList& words) {
    QStringList a = words;
    const char* usage = "export student LOGIN --out FILE.zip";
    const QString file = takeOption(a, "--out").value_or(QString());
    if (a.size() != 1 || file.isEmpty()) return bad(c, usage);
    const auto zip = archive::studentArchive(c.db(), c.school, a[0]);
    if (!zip) return fail(c, texts::both("verb.no_student", {a[0]}));
    QFile f(QDir::current().absoluteFilePath(file));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(*zip) != zip->size())
        return fail(c, texts::both("verb.cannot_write", {file}));
    store::audit(c.db(), QStringLiteral("command line"), QStringLiteral("export student"), a[0]);
    out(c) << texts::both("verb.student_exported", {a[0], file}) << "\n";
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
        out(c) << texts::both(dry ? "verb.would_forget" : "verb.forgot", {l}) << "\n";
    out(c) << texts::both(dry ? "verb.purge_dry_run" : "verb.purge_done", {r.accounts.size()}) << "\n";
    if (!r.logCleared) out(c) << texts::both("verb.log_in_use") << "\n";
    return 0;
}

} // namespace adminverbs
