// The app's sealed form read back by the server's reader: whatever names and values go in must
// come out the same, field for field. A difference aborts, so libFuzzer reports the input.
#include "CatForm.h"
#include "DeploymentSettings.h"
#include "api/Protocol.h"

#include <httplib.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        Deployment::install(Deployment::compiledIn());
        return true;
    }();
    (void)ready;
    // Fields are separated by NUL bytes, name and value by the first '='.
    const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0');
    CatForm form(QStringLiteral("msg"));
    QJsonObject expected;
    QSet<QString> plain, arrays;
    for (const QByteArray& p : parts.mid(0, 16)) {
        const qsizetype eq = p.indexOf('=');
        if (eq <= 0) continue;
        const QString name = QString::fromUtf8(p.left(eq));
        const QString value = QString::fromUtf8(p.mid(eq + 1));
        // A name ending in "[]" gathers its values into one array under the shorter name; a
        // plain field of that same shorter name would make two members of one name, which no
        // routine sends, so such inputs are left out.
        if (name.endsWith(QLatin1String("[]"))) {
            const QString shorter = name.chopped(2);
            if (plain.contains(shorter) || !form.AddField(name, value)) continue;
            QJsonArray list = expected.value(shorter).toArray();
            list.append(value);
            expected.insert(shorter, list);
            arrays.insert(shorter);
        } else {
            if (plain.contains(name) || arrays.contains(name) || !form.AddField(name, value)) continue;
            expected.insert(name, value);
            plain.insert(name);
        }
    }
    const FormBody body = form.form(true);
    httplib::Params params;
    httplib::detail::parse_query_text(body.body.toStdString(), params);
    if (params.count("msg") != 1) {
        std::fprintf(stderr, "the form did not read back as one msg field\n");
        std::abort();
    }
    const auto fields = decodeFormMsg(QString::fromStdString(params.find("msg")->second), true);
    // Compared as maps: Qt's own QJsonObject orders a key with a character past U+FFFF one way
    // when built and another when parsed, so two equal objects can compare unequal.
    if (!fields || fields->toVariantMap() != expected.toVariantMap()) {
        std::fprintf(stderr, "the fields did not read back as they were sent\nsent: %s\njson: %s\nread: %s\n",
                     QJsonDocument(expected).toJson(QJsonDocument::Compact).constData(), qPrintable(form.jsonText()),
                     fields ? QJsonDocument(*fields).toJson(QJsonDocument::Compact).constData() : "nothing");
        std::abort();
    }
    return 0;
}
