#include "admin/AdminVerbKit.h"

#include <QRegularExpression>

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

int fail(Context& c, const QString& what, const QStringList& details) {
    err(c) << "schoolgems-server: " << what << "\n";
    for (const QString& d : details)
        err(c) << "  " << d << "\n";
    return 1;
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

std::optional<QString> newPassword(Context& c) {
    const auto pw = c.readSecret(QStringLiteral("New password: "));
    if (!pw) {
        fail(c, QStringLiteral("no password on standard input"));
        return std::nullopt;
    }
    return pw; // the store applies the rule for passwords, which depends on the account
}

std::optional<QString> staffId(Context& c, const QString& login) {
    const auto u = findUserByName(c.db(), c.school, login);
    if (!u || u->isStudent()) {
        fail(c, QStringLiteral("there is no staff account %1").arg(login));
        return std::nullopt;
    }
    return u->id;
}
} // namespace adminverbs
