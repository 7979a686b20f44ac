#include "admin/AdminVerbKit.h"

#include "store/StoreRankings.h"
#include "store/StoreSchool.h"

namespace adminverbs {
int adminVerb(Context& c, const QStringList& words) {
    QStringList a = words;
    const char* usage =
        "admin add LOGIN [--name-en N] [--name-tc N] [--school-en N] [--school-tc N] | admin reset-password LOGIN";
    const QString nameEn = takeOption(a, "--name-en").value_or(QString());
    const QString nameTc = takeOption(a, "--name-tc").value_or(QString());
    const QString schoolEn = takeOption(a, "--school-en").value_or(QString());
    const QString schoolTc = takeOption(a, "--school-tc").value_or(QString());
    if (a.value(0) != QLatin1String("add") && !(schoolEn + schoolTc).isEmpty()) return bad(c, usage);
    if (a.size() != 2 || a[1].trimmed().isEmpty() || a[1].startsWith(QLatin1Char('-'))) return bad(c, usage);
    const QString login = a[1].trimmed();
    if (a[0] != QLatin1String("add") && a[0] != QLatin1String("reset-password")) return bad(c, usage);
    if (a[0] == QLatin1String("add") && store::loginTaken(c.db(), c.school, login))
        return fail(c, QStringLiteral("the account %1 exists already").arg(login));
    const auto pw = newPassword(c);
    if (!pw) return 1;
    const auto e =
        a[0] == QLatin1String("add")
            ? store::addAdministrator(c.db(), c.school, login, nameEn, nameTc, *pw, QStringLiteral("command line"))
            : store::resetPassword(c.db(), c.school, login, *pw, QStringLiteral("command line"));
    if (e) {
        return fail(c, *e);
    }
    // The names the app's login screen shows, written into client.json at the server's next start.
    if (!(schoolEn + schoolTc).trimmed().isEmpty())
        store::nameSchool(c.db(), c.school, schoolEn, schoolTc, QStringLiteral("command line"));
    out(c) << (a[0] == QLatin1String("add") ? "administrator " : "password changed for ") << login << "\n";
    return 0;
}

int accountVerb(Context& c, const QStringList& a) {
    if (a.size() == 3 && a[0] == QLatin1String("rankings") &&
        (a[2] == QLatin1String("on") || a[2] == QLatin1String("off"))) {
        if (auto e = store::setOnRankings(c.db(), c.school, a[1], a[2] == QLatin1String("on"),
                                          QStringLiteral("command line")))
            return fail(c, *e);
        out(c) << a[1] << (a[2] == QLatin1String("on") ? " is on the rankings\n" : " is kept off the rankings\n");
        return 0;
    }
    if (a.size() != 2 || (a[0] != QLatin1String("disable") && a[0] != QLatin1String("enable")))
        return bad(c, "account disable|enable LOGIN | account rankings LOGIN on|off");
    if (auto e = store::setDisabled(c.db(), c.school, a[1], a[0] == QLatin1String("disable"),
                                    QStringLiteral("command line"))) {
        return fail(c, *e);
    }
    out(c) << a[1] << (a[0] == QLatin1String("disable") ? " disabled\n" : " enabled\n");
    return 0;
}

int importVerb(Context& c, const QStringList& words) {
    QStringList a = words;
    roster::Options o;
    o.dryRun = takeFlag(a, "--dry-run");
    o.allowRoleAndPasswordChanges = takeFlag(a, "--allow-role-and-password-changes");
    if (a.size() != 1) return bad(c, "import-roster FILE.csv [--dry-run] [--allow-role-and-password-changes]");
    QFile f(QDir::current().absoluteFilePath(a[0]));
    if (!f.open(QIODevice::ReadOnly)) return fail(c, QStringLiteral("cannot read %1").arg(a[0]));
    o.actor = QStringLiteral("command line");
    o.fileName = QFileInfo(a[0]).fileName();
    const roster::Report r = roster::importCsv(c.db(), c.school, f.readAll(), o);
    if (!r.problems.isEmpty())
        return fail(c, QStringLiteral("the roster was not imported; nothing was written:"), r.problems);
    const bool dry = o.dryRun;
    for (const QString& l : r.added)
        out(c) << (dry ? "would add " : "added ") << l << "\n";
    for (const QString& l : r.updated)
        out(c) << (dry ? "would update " : "updated ") << l << "\n";
    // Role and password changes one by one: they decide who may do what.
    for (const QString& l : r.roleAndPasswordChanges)
        out(c) << (dry ? "would change " : "changed ") << l << "\n";
    for (const QString& l : r.notAllowed)
        out(c) << l << "\n";
    if (!r.notAllowed.isEmpty())
        out(c) << "(--allow-role-and-password-changes makes the role and password changes the file asks for)\n";
    if (dry) {
        out(c) << "dry run: " << r.added.size() << " to add, " << r.updated.size() << " to update, "
               << r.unchanged.size() << " unchanged, 0 refused; nothing was written\n";
        return 0;
    }
    out(c) << r.added.size() << " added, " << r.updated.size() << " updated, " << r.unchanged.size() << " unchanged\n";
    if (!r.madePasswords.isEmpty()) {
        out(c) << "passwords made for the new accounts (shown only now):\n";
        for (const auto& p : r.madePasswords)
            out(c) << p.first << "," << p.second << "\n";
    }
    return 0;
}

int cardVerb(Context& c, const QStringList& a) {
    if (a.size() != 2 || a[0] != QLatin1String("print")) return bad(c, "card print LOGIN");
    const auto u = findUserByName(c.db(), c.school, a[1]);
    const QString code = u ? store::issueCard(c.db(), c.school, u->id, QStringLiteral("command line")) : QString();
    if (code.isEmpty()) return fail(c, QStringLiteral("there is no student %1").arg(a[1]));
    out(c) << code << "\n";
    return 0;
}

int setVerb(Context& c, const QStringList& a) {
    const char* usage = "set daily-cap-staff|daily-cap-kiosk N (0: none) | set id-codes on|off | "
                        "set staff-reprint on|off | set rankings-names full|initials|own-class | "
                        "set rankings-rows N (0: all)";
    if (a.size() != 2) return bad(c, usage);
    bool num = false;
    const qint64 n = a[1].toLongLong(&num);
    if (a[0] == QLatin1String("daily-cap-staff") || a[0] == QLatin1String("daily-cap-kiosk")) {
        if (!num || n < 0) return bad(c, usage);
        store::setSetting(c.db(), QStringLiteral("command line"),
                          a[0] == QLatin1String("daily-cap-staff") ? QStringLiteral("daily_cap_staff")
                                                                   : QStringLiteral("daily_cap_kiosk"),
                          QString::number(n));
    } else if (a[0] == QLatin1String("rankings-names") && store::rankingNamesFrom(a[1])) {
        store::setSetting(c.db(), QStringLiteral("command line"), QStringLiteral("rankings_names"), a[1]);
    } else if (a[0] == QLatin1String("rankings-rows")) {
        if (!num || n < 0 || n > 1000000) return bad(c, usage);
        store::setSetting(c.db(), QStringLiteral("command line"), QStringLiteral("rankings_rows"), QString::number(n));
    } else if (a[0] == QLatin1String("id-codes") && (a[1] == QLatin1String("on") || a[1] == QLatin1String("off"))) {
        store::setSetting(c.db(), QStringLiteral("command line"), QStringLiteral("id_codes"), a[1]);
    } else if (a[0] == QLatin1String("staff-reprint") &&
               (a[1] == QLatin1String("on") || a[1] == QLatin1String("off"))) {
        store::setSetting(c.db(), QStringLiteral("command line"), QStringLiteral("staff_reprint"), a[1]);
    } else {
        return bad(c, usage);
    }
    out(c) << a[0] << " = " << a[1] << "\n";
    return 0;
}
} // namespace adminverbs
