#pragma once
// Request body builder. Sealed: every field packed into one JSON object, encrypted, sent as the
// single form field `msg`. Plain: one form field per field.

#include "JsonNode.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringConverter>

#include <optional>

struct CatFormData {
    QString fieldname;
    QByteArray contents;
    QString fileName; // "null" means none
    QString mimeType; // "null" means none
};

struct CatFormInt {
    QString fieldname;
    qint32 i;
};

struct CatFormString {
    QString fieldname;
    QString value;
    std::optional<QStringConverter::Encoding> e;
};

struct CatFormJson {
    QString fieldname;
    JsonNode value;
    std::optional<QStringConverter::Encoding> e;
};

struct FormBody {
    QByteArray body;
    QByteArray contentType;
};

class CatForm {
  public:
    explicit CatForm(QString message_varname);

    // Each returns false, adding nothing, for a field name shorter than two characters.
    bool AddField(const QString& fieldName, const QString& value);
    bool AddField(const QString& fieldName, const char* value) { return AddField(fieldName, QString::fromUtf8(value)); }
    bool AddField(const QString& fieldName, const QString& value, QStringConverter::Encoding e);
    bool AddField(const QString& fieldName, qint32 i);
    bool AddField(const QString& fieldName, const JsonNode& value);
    bool AddBinaryData(const QString& fieldName, const QByteArray& contents,
                       const QString& fileName = QStringLiteral("null"),
                       const QString& mimeType = QStringLiteral("null"));

    FormBody form(bool encrypt) const;
    // The JSON text a sealed form carries. Holds passwords: never log it.
    QString jsonText() const;

    // Body of an open form: `msg` holding JSON text in clear.
    static FormBody openForm(const QString& msgName, const QString& jsonText);
    // application/x-www-form-urlencoded value encoding.
    static QByteArray formEncode(const QByteArray& bytes);
    // A text as a JSON string with the standard short escapes.
    static QString jsonString(const QString& s);

    QString msg;
    QList<CatFormData> binData;
    QList<CatFormInt> intData;
    QList<CatFormString> stringData;
    QList<CatFormJson> jsonData;

  private:
    FormBody plainForm() const;
};
