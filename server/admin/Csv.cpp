#include "admin/Csv.h"

#include "store/Users.h"

namespace csv {
namespace {
bool formulaLike(const QString& s) {
    if (s.isEmpty()) return false;
    const QChar c = s.front();
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@') ||
           c == QLatin1Char('\t') || c == QLatin1Char('\r');
}
} // namespace

QString Cell::written() const {
    QString v = !number_ && formulaLike(v_) ? QLatin1Char('\'') + v_ : v_;
    if (!v.contains(QLatin1Char(',')) && !v.contains(QLatin1Char('"')) && !v.contains(QLatin1Char('\n')) &&
        !v.contains(QLatin1Char('\r')))
        return v;
    v.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

void Writer::row(std::initializer_list<Cell> cells) {
    row(QList<Cell>(cells));
}

void Writer::row(const QList<Cell>& cells) {
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0) text_ += QLatin1Char(',');
        text_ += cells[i].written();
    }
    text_ += QLatin1Char('\n');
}

QByteArray Writer::bytes() const {
    return QByteArrayLiteral("\xEF\xBB\xBF") + text_.toUtf8();
}

QString readText(const QString& cell) {
    if (cell.startsWith(QLatin1Char('\'')) && formulaLike(cell.mid(1))) return cell.mid(1);
    return cell;
}
QList<Cell> gemColumns(Db& db, const QString& school) {
    const QList<GemKind> kinds = gemKinds(db, school);
    QList<Cell> out;
    for (int i = 0; i < 5; ++i) {
        const QString name = i < kinds.size() ? kinds[i].nameEn.trimmed() : QString();
        out << (name.isEmpty() ? QStringLiteral("g%1").arg(i) : name);
    }
    return out;
}
} // namespace csv
