#pragma once
// What the ranking screen tests share: canned answers, the request paths, taps, choices in
// the drop-downs and reads of the rows a screen built.

#include "EndpointTable.h"
#include "test_home_env.h"

#include "Shapes.h"
#include "Taps.h"

#include "Ranking_Filter.h"
#include "UiRect.h"

#include <QQuickWindow>

#include <algorithm>

namespace ranking_test {
using namespace home_test;

inline const QString kGemPath = QString::fromLatin1(endpointPath(Endpoint::GemRanking));
inline const QString kTotalPath = QString::fromLatin1(endpointPath(Endpoint::TotalRanking));
inline const QString kGradesPath = QString::fromLatin1(endpointPath(Endpoint::SchoolGrades));
inline const QString kClassPath = QString::fromLatin1(endpointPath(Endpoint::SchoolClassList));
inline const QSize kTall(540, 960), kWide(768, 1024);

inline QJsonObject person(const QString& rank, const QString& name, const QString& cls, const QString& num,
                          const QString& count) {
    QJsonObject o{{"ranking", rank}, {"class", cls}, {"class_num", num}, {"gem_num", count}};
    if (!name.isNull()) o.insert("name_en", name);
    return o;
}
inline QJsonArray students(int n) {
    QJsonArray a;
    for (int i = 0; i < n; ++i)
        a.append(person(QString::number(i + 1), QStringLiteral("Student %1").arg(i + 1), QStringLiteral("5A"),
                        QString::number(i + 1), QString::number(40 - i)));
    return a;
}
inline QString ranking(const QJsonValue& user, const QJsonArray& list) {
    QJsonObject r{{"student", list}};
    if (!user.isUndefined()) r.insert("user", user);
    return envelope(true, r);
}
inline QString grades(const QList<QPair<QString, QString>>& g) {
    QJsonArray a;
    for (const auto& [name, id] : g)
        a.append(QJsonObject{{"grade_name_en", name}, {"grade_id", id}});
    return envelope(true, QJsonObject{{"grade", a}});
}
inline QString classes(const QList<QPair<QString, QString>>& c) {
    QJsonArray a;
    for (const auto& [name, code] : c)
        a.append(QJsonObject{{"classroom_name", name}, {"classroom_code", code}});
    return envelope(true, QJsonObject{{"classroom", a}});
}

inline QStringList options(TestShell& t, const QString& dropdown) {
    return t.find(dropdown).property("options").toStringList();
}

// The rows under `List`, in the order built.
inline QList<UiElement> rows(TestShell& t) {
    QList<UiElement> out;
    for (const UiElement& c : t.find(QStringLiteral("List")).children())
        if (c.name().startsWith(QLatin1String("Rank_"))) out.append(c);
    return out;
}
inline double listHeight(TestShell& t) {
    return t.find(QStringLiteral("List")).rect()->sizeDelta().y();
}
inline QString panel(TestShell& t) {
    const UiElement p = t.find(QStringLiteral("MessageBox"));
    return p.isShown() ? p.text() : QString();
}
inline Ranking_Filter* script(TestShell& t) {
    return qobject_cast<Ranking_Filter*>(t.navigator().currentScript());
}
// Until `n` ranking requests of the open screen have ended and the overlay is gone.
inline bool rankingsDone(TestShell& t, int n) {
    return QTest::qWaitFor(
        [&] {
            const Ranking_Filter* s = script(t);
            const UiElement overlay = Data_MessageBox::MessageBox;
            return s && s->rankingsDone >= n && (!overlay || !overlay.isShown());
        },
        10000);
}

// The JSON the class request carried in clear.
inline QJsonObject classForm(const RecordedRequest& r) {
    return QJsonDocument::fromJson(r.msg.toUtf8()).object();
}
// The back and home buttons of a ranking screen, for rows of (identity, button, target):
// signed in as the row's identity, the screen opened by `open`, a tap on the button leads on.
inline void backAndHomeColumns() {
    QTest::addColumn<QString>("identity");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("target");
}
template <class Open> void checkBackAndHome(Open open) {
    QFETCH(QString, identity);
    QFETCH(QString, button);
    QFETCH(QString, target);
    signIn(identity);
    SG_OPEN_ENV(env);
    TestShell t(kTall);
    QVERIFY(open(env, t));
    QVERIFY(tap(t, t.find(button)));
    QVERIFY(t.waitFor(target));
}

} // namespace ranking_test
