#include "admin/AdminVerbKit.h"
#include "admin/OneRoster.h"

#include "store/StoreRankings.h"
#include "store/StoreSchool.h"
#include "texts/Texts.h"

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
        return fail(c, texts::both("verb.account_exists", {login}));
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
    out(c) << texts::both(a[0] == QLatin1String("add") ? "verb.administrator_added" : "verb.password_changed", {login})
           << "\n";
    return 0;
}

int accountVerb(Context& c, const QStringList& a) {
    if (a.size() == 3 && a[0] == QLatin1String("rankings") &&
        (a[2] == QLatin1String("on") || a[2] == QLatin1String("off"))) {
        if (auto e = store::setOnRankings(c.db(), c.school, a[1], a[2] == QLatin1String("on"),
                                          QStringLiteral("command line")))
            return fail(c, *e);
        out(c) << texts::both(a[2] == QLatin1String("on") ? "verb.on_rankings" : "verb.off_rankings", {a[1]}) << "\n";
        return 0;
    }
    if (a.size() != 2 || (a[0] != QLatin1String("disable") && a[0] != QLatin1String("enable")))
        return bad(c, "account disable|enable LOGIN | account rankings LOGIN on|off");
    if (auto e = store::setDisabled(c.db(), c.school, a[1], a[0] == QLatin1String("disable"),
                                    QStringLiteral("command line"))) {
        return fail(c, *e);
    }
    out(c) << texts::both(a[0] == QLatin1String("disable") ? "verb.disabled" : "verb.enabled", {a[1]}) << "\n";
    return 0;
}

namespace {
// What an import did or, on a dry run, would do; moves and leavers where the roster's form says them.
int printReport(Context& c, const roster::Report& r, bool dry, bool movesAndLeavers) {
    if (!r.problems.isEmpty()) return fail(c, texts::both("verb.roster_refused"), r.problems);
    for (const QString& l : r.added)
        out(c) << texts::both(dry ? "verb.would_add" : "verb.added", {l}) << "\n";
    for (const QString& l : r.updated)
        out(c) << texts::both(dry ? "verb.would_update" : "verb.updated", {l}) << "\n";
    if (movesAndLeavers) {
        for (const QString& l : r.moved)
            out(c) << (dry ? "would move " : "moved ") << l << "\n";
        for (const QString& l : r.disabled)
            out(c) << (dry ? "would disable " : "disabled ") << l << "\n";
    }
    // Role and password changes one by one: they decide who may do what.
    for (const QString& l : r.roleAndPasswordChanges)
        out(c) << texts::both(dry ? "verb.would_change" : "verb.changed", {texts::split(l)}) << "\n";
    for (const QString& l : r.notAllowed)
        out(c) << l << "\n";
    if (!r.notAllowed.isEmpty()) out(c) << texts::both("verb.roster_allow_hint") << "\n";
    if (dry) {
        out(c) << texts::both("verb.roster_dry_run", {r.added.size(), r.updated.size(), r.unchanged.size()}) << "\n";
        return 0;
    }
    out(c) << texts::both("verb.roster_done", {r.added.size(), r.updated.size(), r.unchanged.size()}) << "\n";
    if (!r.madePasswords.isEmpty()) {
        out(c) << texts::both("verb.roster_passwords") << "\n";
        for (const auto& p : r.madePasswords)
            out(c) << p.first << "," << p.second << "\n";
    }
    return 0;
}
} // namespace

int importVerb(Context& c, const QStringList& words) {
    QStringList a = words;
    roster::Options o;
    o.dryRun = takeFlag(a, "--dry-run");
    o.allowRoleAndPasswordChanges = takeFlag(a, "--allow-role-and-password-changes");
    if (a.size() != 1) return bad(c, "import-roster FILE.csv [--dry-run] [--allow-role-and-password-changes]");
    QFile f(QDir::current().absoluteFilePath(a[0]));
    if (!f.open(QIODevice::ReadOnly)) return fail(c, texts::both("verb.cannot_read", {a[0]}));
    o.actor = QStringLiteral("command line");
    o.fileName = QFileInfo(a[0]).fileName();
    return printReport(c, roster::importCsv(c.db(), c.school, f.readAll(), o), o.dryRun, false);
}

int oneRosterVerb(Context& c, const QStringList& words) {
    const char* usage = "import-oneroster FILE.zip [--dry-run] [--allow-role-and-password-changes] [--administrators] "
                        "[--org SOURCEDID] [--chinese-from-preferred]";
    QStringList a = words;
    oneroster::Options o;
    o.roster.dryRun = takeFlag(a, "--dry-run");
    o.roster.allowRoleAndPasswordChanges = takeFlag(a, "--allow-role-and-password-changes");
    o.administrators = takeFlag(a, "--administrators");
    o.chineseFromPreferred = takeFlag(a, "--chinese-from-preferred");
    if (const auto org = takeOption(a, "--org")) o.org = *org;
    if (a.size() != 1 || a[0].startsWith(QLatin1String("--"))) return bad(c, usage);
    QFile f(QDir::current().absoluteFilePath(a[0]));
    if (!f.open(QIODevice::ReadOnly)) return fail(c, texts::both("verb.cannot_read", {a[0]}));
    if (f.size() > oneroster::kMaxPackageBytes) return fail(c, QStringLiteral("%1 is too large").arg(a[0]));
    o.roster.actor = QStringLiteral("command line");
    o.roster.fileName = QFileInfo(a[0]).fileName();
    return printReport(c, oneroster::importPackage(c.db(), c.school, f.readAll(), o), o.roster.dryRun, true);
}

int cardVerb(Context& c, const QStringList& a) {
    if (a.size() != 2 || a[0] != QLatin1String("print")) return bad(c, "card print LOGIN");
    const auto u = findUserByName(c.db(), c.school, a[1]);
    const QString code = u ? store::issueCard(c.db(), c.school, u->id, QStringLiteral("command line")) : QString();
    if (code.isEmpty()) return fail(c, texts::both("verb.no_student", {a[1]}));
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
    out(c) << texts::both("verb.setting", {a[0], a[1]}) << "\n";
    return 0;
}
} // namespace adminverbs
