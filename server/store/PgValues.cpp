#include "store/PgValues.h"

#include <cstdint>

namespace {
// Type oids of the built-in types the statements use.
enum : Oid { kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701, kNumeric = 1700 };

} // namespace

namespace pgvalues {

// The one place where the statements' placeholders meet PostgreSQL's.
QByteArray dollarPlaceholders(const char* sql) {
    QByteArray out;
    int next = 1;
    char quote = 0;
    for (const char* p = sql; *p; ++p) {
        const char ch = *p;
        if (quote) {
            if (ch == quote) quote = 0;
            out += ch;
        } else if (ch == '\'' || ch == '"') {
            quote = ch;
            out += ch;
        } else if (ch == '?') {
            out += '$';
            if (p[1] >= '0' && p[1] <= '9') {
                while (p[1] >= '0' && p[1] <= '9')
                    out += *++p;
            } else {
                out += QByteArray::number(next++);
            }
        } else {
            out += ch;
        }
    }
    return out;
}

// The value as PostgreSQL reads the placeholder's type; nullopt sends NULL. Text that is no
// number matches no number, as an SQLite comparison of such text with a number would.
std::optional<QByteArray> valueFor(const QVariant& v, Oid type) {
    if (v.isNull()) return std::nullopt;
    const int id = v.typeId();
    const bool numeric = id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt ||
                         id == QMetaType::ULongLong || id == QMetaType::Bool;
    if (type == kInt8 || type == kInt4 || type == kInt2 || type == kBool) {
        qint64 n = 0;
        if (numeric) {
            n = v.toLongLong();
        } else if (id == QMetaType::Double) {
            const double d = v.toDouble();
            if (d != double(qint64(d))) return std::nullopt;
            n = qint64(d);
        } else {
            bool ok = false;
            n = v.toString().toLongLong(&ok);
            if (!ok) return std::nullopt;
        }
        if (type == kBool) return QByteArray(n ? "t" : "f");
        if (type == kInt4 && (n < INT32_MIN || n > INT32_MAX)) return std::nullopt;
        if (type == kInt2 && (n < INT16_MIN || n > INT16_MAX)) return std::nullopt;
        return QByteArray::number(n);
    }
    if (id == QMetaType::Double) return QByteArray::number(v.toDouble(), 'g', 17);
    if (numeric) return QByteArray::number(v.toLongLong());
    return v.toString().toUtf8();
}

QVariant columnValue(const PGresult* r, int row, int col) {
    if (PQgetisnull(r, row, col)) return QVariant();
    const char* text = PQgetvalue(r, row, col);
    switch (PQftype(r, col)) {
    case kInt8:
    case kInt4:
    case kInt2:
    case kOid:
        return QVariant(QByteArray(text).toLongLong());
    case kBool:
        return QVariant(qint64(text[0] == 't' ? 1 : 0));
    case kFloat4:
    case kFloat8:
        return QVariant(QByteArray(text).toDouble());
    case kNumeric: {
        const QByteArray t(text);
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        return ok ? QVariant(n) : QVariant(t.toDouble());
    }
    default:
        return QVariant(QString::fromUtf8(text));
    }
}

} // namespace pgvalues
