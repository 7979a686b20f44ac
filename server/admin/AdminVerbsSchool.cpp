#include "admin/AdminVerbKit.h"

#include "admin/Csv.h"

#include "http/FolderLock.h"
#include "http/Tls.h"
#include "store/Schema.h"

#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

namespace adminverbs {
int exportVerb(Context& c, const QStringList& words) {
    if (!words.isEmpty() && words[0] == QLatin1String("student")) return studentExportVerb(c, words.mid(1));
    QStringList a = words;
    const char* usage = "export roster|awards|orders [--from YYYY-MM-DD --to YYYY-MM-DD] [--out FILE]";
    const QString from = takeOption(a, "--from").value_or(QString());
    const QString to = takeOption(a, "--to").value_or(QString());
    const QString file = takeOption(a, "--out").value_or(QString());
    if (a.size() != 1 || !isDate(from) || !isDate(to)) return bad(c, usage);
    QByteArray data;
    if (a[0] == QLatin1String("roster")) {
        data = roster::exportCsv(c.db(), c.school);
    } else if (a[0] == QLatin1String("awards")) {
        csv::Writer w;
        w.row(QList<csv::Cell>{"id", "at", "student_id", "student", "class", "given_by", "source", "title"}
              << csv::gemColumns(c.db(), c.school) << csv::Cell("reversed"));
        store::AwardFilter f;
        f.from = from;
        f.to = to;
        f.limit = 100000000;
        for (const store::Award& x : store::awards(c.db(), c.school, f))
            w.row({csv::Cell::number(x.id), x.at, x.studentId, x.studentName, x.className,
                   x.giverName.isEmpty() ? x.giverId : x.giverName, x.source, x.title, csv::Cell::number(x.gems[0]),
                   csv::Cell::number(x.gems[1]), csv::Cell::number(x.gems[2]), csv::Cell::number(x.gems[3]),
                   csv::Cell::number(x.gems[4]), x.reversed ? "yes" : "no"});
        data = w.bytes();
    } else if (a[0] == QLatin1String("orders")) {
        csv::Writer w;
        w.row({"id", "at", "class", "class_no", "login", "student", "product", "gems", "state", "state_at"});
        for (const char* state : {"", "handed", "cancelled"})
            for (const store::Order& o : store::orders(c.db(), c.school, QLatin1String(state), {}, from, to))
                w.row({csv::Cell::number(o.id), o.at, o.className, o.classNo, o.studentLogin, o.studentName, o.product,
                       o.alloc, o.state.isEmpty() ? QStringLiteral("waiting") : o.state, o.stateAt});
        data = w.bytes();
    } else {
        return bad(c, usage);
    }
    if (file.isEmpty()) {
        // The byte order mark goes out too, as in a file.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        out(c) << QString(utf8(data));
        return 0;
    }
    QFile f(QDir::current().absoluteFilePath(file));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        return fail(c, QStringLiteral("cannot write %1").arg(file));
    return 0;
}

int orderVerb(Context& c, const QStringList& words) {
    QStringList a = words;
    const auto by = takeOption(a, "--by");
    bool num = false;
    const qint64 id = a.value(1).toLongLong(&num);
    if (a.size() != 2 || !by || !num || (a[0] != QLatin1String("hand-over") && a[0] != QLatin1String("cancel")))
        return bad(c, "order hand-over|cancel ID --by LOGIN");
    const auto staff = staffId(c, *by);
    if (!staff) return 1;
    const auto e = a[0] == QLatin1String("cancel") ? store::cancelOrder(c.db(), c.school, id, *staff)
                                                   : store::handOver(c.db(), c.school, id, *staff);
    if (e) {
        return fail(c, *e);
    }
    out(c) << "order " << id
           << (a[0] == QLatin1String("cancel") ? " cancelled, gems and stock returned\n" : " handed over\n");
    return 0;
}

int awardVerb(Context& c, const QStringList& words) {
    QStringList a = words;
    const auto by = takeOption(a, "--by");
    const auto reason = takeOption(a, "--reason");
    bool num = false;
    const qint64 id = a.value(1).toLongLong(&num);
    if (a.size() != 2 || a[0] != QLatin1String("reverse") || !by || !reason || !num)
        return bad(c, "award reverse ID --by LOGIN --reason TEXT");
    const auto staff = staffId(c, *by);
    if (!staff) return 1;
    if (auto e = store::reverseAward(c.db(), c.school, id, *staff, *reason)) {
        return fail(c, *e);
    }
    out(c) << "award " << id << " reversed\n";
    return 0;
}

int yearVerb(Context& c, const QStringList& words) {
    QStringList a = words;
    const auto map = takeOption(a, "--map");
    const bool reset = takeFlag(a, "--reset-balances");
    const bool dry = takeFlag(a, "--dry-run");
    const bool makeClasses = takeFlag(a, "--new-classes");
    const char* usage = "year-end [--map 4A=5A,...,6A=] [--new-classes] [--reset-balances] [--dry-run]";
    if (!a.isEmpty()) return bad(c, usage);
    // The proposed map, once the year has ended, would move the students it moved once more.
    if (!map && store::yearEndedRecently(c.db()))
        return fail(c, QStringLiteral("the school year was ended on %1; give --map to move classes again")
                           .arg(store::lastYearEnd(c.db())));
    const auto moves = map ? parseMoves(*map) : std::optional(store::proposedYearEnd(c.db(), c.school));
    if (!moves) return bad(c, usage);
    const store::YearResult r =
        store::yearEnd(c.db(), c.school, *moves, reset, dry, QStringLiteral("command line"), makeClasses);
    if (!r.problems.isEmpty())
        return fail(c, QStringLiteral("the school year was not ended; nothing changed:"), r.problems);
    for (const QString& l : r.lines)
        out(c) << (dry ? "would move " : "") << l << "\n";
    for (const QString& u : r.unmoved)
        out(c) << u << " is not in the map: its students stay\n";
    if (dry)
        for (const QString& n : r.newClasses)
            out(c) << n << " is not a class of the school: made only with --new-classes\n";
    if (dry)
        out(c) << "dry run: --map " << movesText(*moves) << "; nothing changed\n";
    else
        out(c) << r.moved << " students moved up, " << r.left << " left the school\n";
    return 0;
}

QString sqliteFile(const Context& c) {
    return QDir(c.dataDir).filePath(QStringLiteral("schoolgems.sqlite"));
}

int backupVerb(Context& c, const QStringList& a) {
    if (a.size() != 1) return bad(c, "backup FILE");
    if (!c.database.isEmpty())
        return fail(c, QStringLiteral("a PostgreSQL store is backed up with pg_dump (see the README)"));
    c.db(); // migrated first, so the copy is of this build's schema
    // The certificates go with the store: a server restored on new hardware is still the one
    // the installed apps trust.
    QList<store::CarriedFile> files;
    for (const QString& name : dataFolderTlsFiles()) {
        QFile f(QDir(c.dataDir).filePath(name));
        if (!f.exists()) continue;
        if (!f.open(QIODevice::ReadOnly)) return fail(c, QStringLiteral("cannot read %1").arg(f.fileName()));
        files.append({name, f.readAll()});
    }
    if (auto e = store::backupSqlite(sqliteFile(c), QDir::current().absoluteFilePath(a[0]), files)) {
        return fail(c, *e);
    }
    out(c) << "backed up to " << a[0] << " (the store and " << files.size() << " certificate and key files)\n";
    return 0;
}

namespace {
// The backup's certificates and keys in place of the folder's; none carried leaves the folder's.
std::optional<QString> restoreFiles(const QString& dataDir, const QList<store::CarriedFile>& files) {
    if (files.isEmpty()) return std::nullopt;
    for (const QString& name : dataFolderTlsFiles()) {
        const QString path = QDir(dataDir).filePath(name);
        const auto carried = std::find_if(files.begin(), files.end(), [&](const auto& f) { return f.name == name; });
        if (carried == files.end()) {
            QFile::remove(path); // not one of the backup's pair
            continue;
        }
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(carried->content) != carried->content.size() || !f.commit())
            return QStringLiteral("cannot write %1").arg(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return std::nullopt;
}
} // namespace

int restoreVerb(Context& c, const QStringList& a) {
    if (a.size() != 1) return bad(c, "restore FILE");
    if (!c.database.isEmpty())
        return fail(c, QStringLiteral("a PostgreSQL store is restored with pg_restore (see the README)"));
    const QString from = QDir::current().absoluteFilePath(a[0]);
    const auto carried = store::backupContents(from); // a wrong file changes nothing
    if (const QString* e = std::get_if<QString>(&carried)) return fail(c, *e);
    const auto& files = std::get<QList<store::CarriedFile>>(carried);
    for (const store::CarriedFile& f : files)
        if (!dataFolderTlsFiles().contains(f.name))
            return fail(c, QStringLiteral("%1 is not a schoolgems backup: it carries %2").arg(a[0], f.name));
    if (!QDir().mkpath(c.dataDir)) return fail(c, QStringLiteral("cannot create %1").arg(c.dataDir));
    // Held to the end: no server starts on the folder while its store is replaced.
    FolderLock alone;
    if (auto e = alone.take(c.dataDir, FolderLock::Mode::Alone))
        return fail(c, *e + QStringLiteral("; nothing restored"));
    if (auto e = store::restoreSqlite(from, sqliteFile(c))) {
        return fail(c, *e);
    }
    if (auto e = restoreFiles(c.dataDir, files)) return fail(c, *e);
    createSchema(c.db()); // a backup of an older build comes up to this one's schema
    // Into the restored store, now it is in place: a row written before would be overwritten.
    store::auditNow(c.db(), QStringLiteral("command line"), QStringLiteral("restore"),
                    QStringLiteral("from ") + QFileInfo(a[0]).fileName());
    out(c) << "restored from " << a[0] << " (the store and " << files.size()
           << " certificate and key files); start the server on " << c.dataDir << "\n";
    return 0;
}
} // namespace adminverbs
