#pragma once
// The server's own messages in English and traditional Chinese, one table for the console, the
// staff pages and the verbs. A key names a message; %1, %2, ... in both texts are its arguments.

#include <QString>

#include <initializer_list>
#include <span>

namespace texts {
struct Entry {
    const char* key;
    const char* en;
    const char* tc;
};
// The whole table, in the order it is written.
std::span<const Entry> table();

// One message in both languages.
struct Text {
    QString en, tc;
    // "English 中文": how the verbs print a message and how the console's pairs are written.
    QString both() const;
};

// An argument: the same text in both languages (a login, a number), or a message of its own.
struct Arg {
    Text t;
    Arg(const Text& text) : t(text) {}
    Arg(const QString& s) : t{s, s} {}
    Arg(const char* s) : Arg(QString::fromUtf8(s)) {}
    Arg(QLatin1String s) : Arg(QString(s)) {}
    Arg(qint64 n) : Arg(QString::number(n)) {}
    Arg(int n) : Arg(QString::number(n)) {}
};

// The message of `key` with %1.. filled in one pass, so an argument's own "%1" stays as it is. A
// key missing from the table is a programming error: it is logged and the key itself is shown.
Text text(const char* key, std::initializer_list<Arg> args = {});
inline QString both(const char* key, std::initializer_list<Arg> args = {}) {
    return text(key, args).both();
}

// A message already written "English 中文", split where the Chinese starts.
Text split(const QString& both);

// An audit row's action as stored, in both languages; an action the table lacks shows as stored.
Text auditAction(const QString& action);
} // namespace texts
