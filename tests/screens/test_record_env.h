#pragma once
// What the record and plan tests share: record answers, the open record screen, its boxes.

#include "EndpointTable.h"
#include "test_home_env.h"

#include "Dialogs.h"

#include "RA11_Record.h"
#include "Record_msgbox.h"
#include "Templates.h"
#include "UiRect.h"

#include <QJsonArray>

namespace record_test {

inline const QString kPerPage = QString::fromLatin1(endpointPath(Endpoint::RewardPerPage));

inline QJsonArray gemTags() {
    return {"責任", "禮儀", "學業", "活動", "健康"};
}

inline QJsonObject record(const QString& title, const QList<int>& nums, const QString& message = {},
                          const QString& at = QStringLiteral("2024-03-05 10:20:00")) {
    QJsonArray n;
    for (int v : nums)
        n.append(v);
    QJsonObject o{{"title_en", title}, {"datetime", at}, {"gem_num", n}, {"gem_name", gemTags()}};
    if (!message.isNull()) o.insert("message", message);
    return o;
}

// `count` records titled prefix + number, from `first`; every third one without a message.
inline QJsonArray records(const QString& prefix, int count, int first = 0) {
    QJsonArray a;
    for (int i = first; i < first + count; ++i)
        a.append(record(prefix + QString::number(i), {1 + i % 3, 0, i % 2 ? -1 : 0, 0, i % 4 ? 0 : 2},
                        i % 3 ? QStringLiteral("Well done on %1").arg(i) : QString()));
    return a;
}

inline QString page(const QJsonValue& result, int totalPage) {
    QJsonObject o{{"success", true}, {"result", result}, {"total_page", totalPage}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

inline RA11_Record* screen(TestShell& t) {
    return qobject_cast<RA11_Record*>(t.navigator().currentScript());
}

// Waits until `handled` answers of the current query were taken in.
inline bool pagesDone(TestShell& t, int handled) {
    return QTest::qWaitFor(
        [&] {
            RA11_Record* s = screen(t);
            return s && !s->mylock && s->pagesHandled() == handled;
        },
        10000);
}

// Boxes under the list, as the pool holds them.
inline int boxCount(TestShell& t) {
    int n = 0;
    for (const UiElement& c : t.find(QStringLiteral("List")).children())
        n += c.name() == QLatin1String("Record_msgbox");
    return n;
}

inline QStringList gemTexts(const UiElement& box) {
    QStringList out;
    for (const UiElement& row : box.find(QStringLiteral("List")).children())
        out << row.find(QStringLiteral("Gem_Text")).text();
    return out;
}

inline double templateHeight(const QString& name, TestShell& t) {
    const UiElement probe = Templates::instantiate(name, t.find(QStringLiteral("TempCalUse")));
    const double h = probe.rect()->size().y();
    delete probe.item();
    return h;
}

// The year, month and day fields of one end of the range.
struct Fields {
    UiElement y, m, d;
};
inline Fields endOf(RA11_Record* s, bool start) {
    if (start) return {s->Start_time_Year, s->Start_time_Month, s->Start_time_Day};
    return {s->End_time_Year, s->End_time_Month, s->End_time_Day};
}
inline QString textsOf(const Fields& f) {
    return f.y.text() + "/" + f.m.text() + "/" + f.d.text();
}

} // namespace record_test
