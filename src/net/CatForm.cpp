#include "CatForm.h"

#include "CatEncrypt.h"

#include "AppLog.h"

#include <QDebug>
#include <QRandomGenerator>
#include <QStringEncoder>

#include <utility>
#include <vector>

namespace {
bool nameOk(const QString& name) {
    if (name.size() >= 2) return true;
    qCWarning(lcNet).noquote() << "form field name too short:" << name;
    return false;
}

bool isArrayName(const QString& name) {
    return name.endsWith(QLatin1String("[]"));
}

// Ordered by first appearance, as the server expects the members in that order.
struct ArrayMembers {
    std::vector<std::pair<QString, QStringList>> lists;
    void add(const QString& name, const QString& element) {
        const QString shortName = name.chopped(2);
        for (auto& [n, l] : lists)
            if (n == shortName) {
                l.append(element);
                return;
            }
        lists.push_back({shortName, {element}});
    }
};
} // namespace

CatForm::CatForm(QString message_varname) : msg(std::move(message_varname)) {}

namespace {
// Every field goes in through here: a name too short adds nothing.
template <class Field> bool addNamed(QList<Field>& list, Field field) {
    if (!nameOk(field.fieldname)) return false;
    list.append(std::move(field));
    return true;
}
} // namespace

bool CatForm::AddField(const QString& fieldName, const QString& value) {
    return addNamed(stringData, CatFormString{fieldName, value, std::nullopt});
}

bool CatForm::AddField(const QString& fieldName, const QString& value, QStringConverter::Encoding e) {
    return addNamed(stringData, CatFormString{fieldName, value, e});
}

bool CatForm::AddField(const QString& fieldName, qint32 i) {
    return addNamed(intData, CatFormInt{fieldName, i});
}

bool CatForm::AddField(const QString& fieldName, const JsonNode& value) {
    return addNamed(jsonData, CatFormJson{fieldName, value, std::nullopt});
}

bool CatForm::AddBinaryData(const QString& fieldName, const QByteArray& contents, const QString& fileName,
                            const QString& mimeType) {
    return addNamed(binData, CatFormData{fieldName, contents, fileName, mimeType});
}

QString CatForm::jsonString(const QString& s) {
    QString out;
    out.reserve(s.size() + 2);
    out.append(QLatin1Char('"'));
    for (QChar c : s) {
        const char16_t u = c.unicode();
        switch (u) {
        case '"':
            out.append(QLatin1String("\\\""));
            break;
        case '\\':
            out.append(QLatin1String("\\\\"));
            break;
        case '\b':
            out.append(QLatin1String("\\b"));
            break;
        case '\f':
            out.append(QLatin1String("\\f"));
            break;
        case '\n':
            out.append(QLatin1String("\\n"));
            break;
        case '\r':
            out.append(QLatin1String("\\r"));
            break;
        case '\t':
            out.append(QLatin1String("\\t"));
            break;
        default:
            if (u < 0x20)
                out.append(QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0')));
            else
                out.append(c);
        }
    }
    out.append(QLatin1Char('"'));
    return out;
}

QString CatForm::jsonText() const {
    QString t;
    ArrayMembers arrays;
    auto member = [&t](const QString& name, const QString& value) {
        t += jsonString(name) + QLatin1Char(':') + value + QLatin1Char(',');
    };
    for (const auto& f : intData) {
        if (isArrayName(f.fieldname))
            arrays.add(f.fieldname, QString::number(f.i));
        else
            member(f.fieldname, QString::number(f.i));
    }
    for (const auto& f : stringData) {
        const QString v = jsonString(f.value); // a null value packs as ""
        if (isArrayName(f.fieldname))
            arrays.add(f.fieldname, v);
        else
            member(f.fieldname, v);
    }
    for (const auto& f : jsonData) {
        if (isArrayName(f.fieldname))
            arrays.add(f.fieldname, f.value.toJson());
        else
            member(f.fieldname, f.value.toJson());
    }
    for (const auto& [name, list] : arrays.lists)
        t += jsonString(name) + QStringLiteral(":[") + list.join(QLatin1Char(',')) + QStringLiteral("],");
    t.chop(1);
    return QLatin1Char('{') + t + QLatin1Char('}');
}

QByteArray CatForm::formEncode(const QByteArray& bytes) {
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (unsigned char c : bytes) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '*') {
            out.append(char(c));
        } else if (c == ' ') {
            out.append('+');
        } else {
            out.append('%');
            out.append(hex[c >> 4]);
            out.append(hex[c & 15]);
        }
    }
    return out;
}

FormBody CatForm::openForm(const QString& msgName, const QString& json) {
    return {formEncode(msgName.toUtf8()) + '=' + formEncode(json.toUtf8()), "application/x-www-form-urlencoded"};
}

FormBody CatForm::form(bool encrypt) const {
    if (!encrypt) return plainForm();
    const QString sealed = CatEncrypt::cat_encrypt(jsonText());
    return {formEncode(msg.toUtf8()) + '=' + formEncode(sealed.toLatin1()), "application/x-www-form-urlencoded"};
}

FormBody CatForm::plainForm() const {
    auto encodeText = [](const CatFormString& f) {
        if (!f.e) return f.value.toUtf8();
        QStringEncoder enc(*f.e);
        return QByteArray(enc.encode(f.value));
    };
    if (binData.isEmpty()) {
        QList<QByteArray> parts;
        for (const auto& f : intData)
            parts.append(formEncode(f.fieldname.toUtf8()) + '=' + QByteArray::number(f.i));
        for (const auto& f : stringData)
            parts.append(formEncode(f.fieldname.toUtf8()) + '=' + formEncode(encodeText(f)));
        return {parts.join('&'), "application/x-www-form-urlencoded"};
    }
    const QByteArray boundary = "----schoolgems" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    QByteArray body;
    auto part = [&](const QString& name, const QByteArray& contents, const QString& fileName, const QString& mime) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name.toUtf8() + '"';
        if (!fileName.isEmpty()) body += "; filename=\"" + fileName.toUtf8() + '"';
        body += "\r\n";
        if (!mime.isEmpty()) body += "Content-Type: " + mime.toUtf8() + "\r\n";
        body += "\r\n" + contents + "\r\n";
    };
    for (const auto& f : binData) {
        const bool noFile = f.fileName == QLatin1String("null");
        const bool noMime = f.mimeType == QLatin1String("null");
        part(f.fieldname, f.contents, noFile ? QString() : f.fileName,
             noMime ? QStringLiteral("application/octet-stream") : f.mimeType);
    }
    for (const auto& f : intData)
        part(f.fieldname, QByteArray::number(f.i), {}, {});
    for (const auto& f : stringData)
        part(f.fieldname, encodeText(f), {}, {});
    body += "--" + boundary + "--\r\n";
    return {body, "multipart/form-data; boundary=" + boundary};
}
