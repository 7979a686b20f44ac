#include "api/Protocol.h"

#include <QDateTime>

QString Fields::text(const char* name) const {
    const QJsonValue v = value(name);
    if (v.isString()) return v.toString();
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 17);
    if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString();
}

std::optional<qint64> Fields::integer(const char* name) const {
    const QJsonValue v = value(name);
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Outside 64 bits the cast itself would be undefined: 2^63 is the first double past it.
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return std::nullopt;
        if (d != double(qint64(d))) return std::nullopt;
        return qint64(d);
    }
    if (v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok) return n;
    }
    return std::nullopt;
}

Reply ok(const QJsonValue& result) {
    return Reply{QJsonObject{{"success", true}, {"result", result}}, {}, QStringLiteral("ok")};
}

Reply okWith(const QJsonObject& members) {
    QJsonObject o = members;
    o.insert("success", true);
    return Reply{o, {}, QStringLiteral("ok")};
}

Reply fail(const QString& reason) {
    return Reply{QJsonObject{{"success", false}, {"reason", reason}}, {}, reason};
}

Reply failWith(const QString& reason, const QJsonObject& members) {
    Reply r = fail(reason);
    for (auto it = members.begin(); it != members.end(); ++it)
        r.body.insert(it.key(), it.value());
    return r;
}

QString nowText() {
    // Made once a second per thread: each conversion to local time looks at the zone file again.
    thread_local qint64 keptSecond = -1;
    thread_local QString kept;
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    if (second != keptSecond) {
        kept = QDateTime::fromSecsSinceEpoch(second).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        keptSecond = second;
    }
    return kept;
}
