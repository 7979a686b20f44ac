#include "JsonNode.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

std::optional<JsonNode> JsonNode::parse(const QByteArray& text) {
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &err);
    if (err.error != QJsonParseError::NoError) return std::nullopt;
    if (doc.isObject()) return JsonNode(doc.object());
    if (doc.isArray()) return JsonNode(doc.array());
    return std::nullopt;
}

std::optional<JsonNode> JsonNode::parseObject(const QString& text) {
    auto n = parse(text);
    if (!n || !n->isObject()) return std::nullopt;
    return n;
}

JsonNode JsonNode::operator[](const QString& name) const {
    if (!v_.isObject()) return {};
    return JsonNode(v_.toObject().value(name));
}

JsonNode JsonNode::operator[](int index) const {
    if (!v_.isArray()) return {};
    const QJsonArray a = v_.toArray();
    if (index < 0 || index >= a.size()) return {};
    return JsonNode(a.at(index));
}

int JsonNode::count() const {
    if (v_.isArray()) return int(v_.toArray().size());
    if (v_.isObject()) return int(v_.toObject().size());
    return 0;
}

namespace {
QString numberText(double d) {
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(static_cast<long long>(d));
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}
} // namespace

QString JsonNode::asText() const {
    switch (v_.type()) {
    case QJsonValue::String:
        return v_.toString();
    case QJsonValue::Double:
        return numberText(v_.toDouble());
    case QJsonValue::Bool:
        return v_.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Object:
    case QJsonValue::Array:
        return toJson();
    default:
        return QString(); // null
    }
}

QString JsonNode::asCount() const {
    if (isNull()) return QString();
    const QString dash = QStringLiteral("-");
    // Beyond 2^53 a double no longer holds every whole number, so it is no count we can show.
    constexpr double kExact = 9007199254740992.0;
    if (v_.isDouble()) {
        const double d = v_.toDouble();
        if (!(std::abs(d) <= kExact) || d != std::trunc(d)) return dash;
        return QString::number(qint64(d));
    }
    if (v_.isString()) {
        if (v_.toString().isEmpty()) return v_.toString(); // empty, like a missing count
        bool ok = false;
        const qint64 n = v_.toString().trimmed().toLongLong(&ok);
        return ok ? QString::number(n) : dash;
    }
    return dash;
}

bool JsonNode::asBool() const {
    // Only JSON true: a text "true" or a number is some other value, and `success` must not be
    // taken from it.
    return v_.isBool() && v_.toBool();
}

double JsonNode::asDouble() const {
    if (v_.isDouble()) return v_.toDouble();
    if (v_.isString()) return v_.toString().trimmed().toDouble();
    if (v_.isBool()) return v_.toBool() ? 1 : 0;
    return 0;
}

int JsonNode::asInt() const {
    const double d = asDouble();
    if (!std::isfinite(d)) return 0;
    if (d >= 2147483647.0) return 2147483647;
    if (d <= -2147483648.0) return -2147483647 - 1;
    return int(d);
}

QString JsonNode::toJson() const {
    if (v_.isObject()) return QString::fromUtf8(QJsonDocument(v_.toObject()).toJson(QJsonDocument::Compact));
    if (v_.isArray()) return QString::fromUtf8(QJsonDocument(v_.toArray()).toJson(QJsonDocument::Compact));
    if (v_.isUndefined()) return QStringLiteral("null");
    // A scalar: wrap it so the writer quotes and escapes it, then unwrap.
    const QByteArray a = QJsonDocument(QJsonArray{v_}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(a.mid(1, a.size() - 2));
}

bool resultPresent(const JsonNode& envelope) {
    const JsonNode r = envelope["result"];
    if (r.isNull()) return false;
    return !(r.isString() && r.asText().isEmpty());
}
