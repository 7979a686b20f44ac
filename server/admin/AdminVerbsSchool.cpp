#include "admin/AdminVerbKit.h"

#include "store/Schema.h"

namespace adminverbs {
int exportVerb(Context& c, const QStringList& words) {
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
        QString s = csvLine({"id", "at", "student_id", "student", "class", "given_by", "source", "title", "g0", "g1",
                             "g2", "g3", "g4", "reversed"});
        store::AwardFilter f;
        f.from = from;
        f.to = to;
        f.limit = 100000000;
        for (const store::Award& w : store::awards(c.db(), c.school, f))
            s +=
                csvLine({QString::number(w.id), w.at, w.studentId, w.studentName, w.className,
                         w.giverName.isEmpty() ? w.giverId : w.giverName, w.source, w.title, QString::number(w.gems[0]),
                         QString::number(w.gems[1]), QString::number(w.gems[2]), QString::number(w.gems[3]),
                         QString::number(w.gems[4]), w.reversed ? QStringLiteral("yes") : QStringLiteral("no")});
        data = s.toUtf8();
    } else if (a[0] == QLatin1String("orders")) {
        QString s =
            csvLine({"id", "at", "class", "class_no", "login", "student", "product", "gems", "state", "state_at"});
        for (const char* state : {"", "handed", "cancelled"})
            for (const store::Order& o : store::orders(c.db(), c.school, QLatin1String(state), {}, from, to))
                s += csvLine({QString::number(o.id), o.at, o.className, o.classNo, o.studentLogin, o.studentName,
                              o.product, o.alloc, o.state.isEmpty() ? QStringLiteral("waiting") : o.state, o.stateAt});
        data = s.toUtf8();
    } else {
        return bad(c, usage);
    }
    if (file.isEmpty()) {
        out(c) << QString::fromUtf8(data);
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
    if (auto e = store::backupSqlite(sqliteFile(c), QDir::current().absoluteFilePath(a[0]))) {
        return fail(c, *e);
    }
    out(c) << "backed up to " << a[0] << "\n";
    return 0;
}

int restoreVerb(Context& c, const QStringList& a) {
    if (a.size() != 1) return bad(c, "restore FILE");
    if (!c.database.isEmpty())
        return fail(c, QStringLiteral("a PostgreSQL store is restored with pg_restore (see the README)"));
    if (!QDir().mkpath(c.dataDir)) return fail(c, QStringLiteral("cannot create %1").arg(c.dataDir));
    if (auto e = store::restoreSqlite(QDir::current().absoluteFilePath(a[0]), sqliteFile(c))) {
        return fail(c, *e);
    }
    createSchema(c.db()); // a backup of an older build comes up to this one's schema
    out(c) << "restored from " << a[0] << "; start the server on " << c.dataDir << "\n";
    return 0;
}
} // namespace adminverbs
