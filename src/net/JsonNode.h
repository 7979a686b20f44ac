#pragma once
// A lenient view of a JSON value: a missing member reads as null text, false or 0, so answer
// handlers never need to check each step of a path.

#include <QJsonValue>
#include <QString>

#include <optional>

class JsonNode {
  public:
    JsonNode() = default; // missing
    explicit JsonNode(QJsonValue v) : v_(std::move(v)) {}

    // A document whose top level is an object or an array; nullopt when it is not JSON.
    static std::optional<JsonNode> parse(const QByteArray& text);
    static std::optional<JsonNode> parse(const QString& text) { return parse(text.toUtf8()); }
    // Only an object counts as an answer envelope.
    static std::optional<JsonNode> parseObject(const QString& text);

    JsonNode operator[](const QString& name) const;
    JsonNode operator[](const char* name) const { return (*this)[QString::fromUtf8(name)]; }
    JsonNode operator[](int index) const;

    bool isMissing() const { return v_.isUndefined(); }
    bool isNull() const { return v_.isNull() || v_.isUndefined(); }
    bool isObject() const { return v_.isObject(); }
    bool isArray() const { return v_.isArray(); }
    bool isString() const { return v_.isString(); }
    bool isNumber() const { return v_.isDouble(); }
    int count() const; // members of an object or items of an array

    // A null QString for missing or null; numbers in their shortest form; booleans "true"/"false";
    // objects and arrays as compact JSON.
    QString asText() const;
    // A count for display: a whole number's digits; a null QString when missing or null; "-" for
    // anything else (fractions, numbers beyond exact integers such as 1e308, objects, words).
    QString asCount() const;
    bool asBool() const; // true only for JSON true
    int asInt() const;
    double asDouble() const;
    float asFloat() const { return float(asDouble()); }

    // Compact JSON text of the node; a string keeps its quotes, a missing node reads "null".
    QString toJson() const;
    const QJsonValue& value() const { return v_; }

  private:
    QJsonValue v_{QJsonValue::Undefined};
};

// The envelope's `result` counts as present when it exists, is not null and is not "".
bool resultPresent(const JsonNode& envelope);
