#include "admin/AdminVerbKit.h"

#include "admin/Roster.h"
#include "store/Db.h"
#include "store/Schema.h"
#include "store/StoreAdmin.h"
#include "store/Users.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace adminverbs {
QTextStream& out(Context& c) {
    return *c.out;
}
QTextStream& err(Context& c) {
    return *c.err;
}

int bad(Context& c, const char* usage) {
    err(c) << "usage: schoolgems-server [--data DIR] [--database URL] " << usage << "\n";
    err(c).flush();
    return 2;
}

// The value after `name` in args, taking both out of the list.
std::optional<QString> takeOption(QStringList& args, const char* name) {
    const qsizetype i = args.indexOf(QLatin1String(name));
    if (i < 0 || i + 1 >= args.size()) return std::nullopt;
    const QString v = args[i + 1];
    args.remove(i, 2);
    return v;
}

bool takeFlag(QStringList& args, const char* name) {
    return args.removeAll(QLatin1String(name)) > 0;
}

bool isDate(const QString& d) {
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return d.isEmpty() || re.match(d).hasMatch();
}

QString csv(const QString& v) {
    if (!v.contains(QRegularExpression(QStringLiteral("[,\"\\r\\n]")))) return v;
    QString q = v;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString csvLine(const QStringList& fields) {
    QStringList q;
    for (const QString& f : fields)
        q << csv(f);
    return q.join(QLatin1Char(',')) + QLatin1Char('\n');
}

std::optional<QString> newPassword(Context& c) {
    const auto pw = c.readSecret(QStringLiteral("New password: "));
    if (!pw) {
        err(c) << "schoolgems-server: no password on standard input\n";
        return std::nullopt;
    }
    if (pw->size() < kMinPasswordLength) {
        err(c) << "schoolgems-server: the password must have at least " << kMinPasswordLength << " characters\n";
        return std::nullopt;
    }
    return pw;
}

std::optional<QString> staffId(Context& c, const QString& login) {
    const auto u = findUserByName(c.db(), c.school, login);
    if (!u || u->isStudent()) {
        err(c) << "schoolgems-server: there is no staff account " << login << "\n";
        return std::nullopt;
    }
    return u->id;
}
} // namespace adminverbs
