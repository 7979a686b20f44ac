// Both rankings against the reference server with its demo school, through the real login:
// the own place a student sees and the rows agree with the server's own order, for the whole
// school and for the student's own class; staff see the rows and no own place.

#include "EndpointTable.h"
#include "test_demo_env.h"

#include "../server/ServerFixture.h"
#include "store/StoreAdmin.h"

#include "CameraPermission.h"
#include "RA1_SplashScreen.h"
#include "RA2_Login.h"
#include "Ranking_Filter.h"

#include "DeploymentSettings.h"
#include "Records.h"
#include "SettingsStore.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

#include "UiRect.h"

#include <QMap>

namespace {
Ranking_Filter* script(TestShell& t) {
    return qobject_cast<Ranking_Filter*>(t.navigator().currentScript());
}

bool rankingsDone(TestShell& t, int n) {
    return QTest::qWaitFor(
        [&] {
            const Ranking_Filter* s = script(t);
            return s && s->rankingsDone >= n && s->gradeAnswers >= 1 && !Data_MessageBox::MessageBox.isShown();
        },
        15000);
}

// The place as the own-rank row shows it: a medal picture for 1 to 3, else the number.
QString shownPlace(const UiElement& box) {
    const QString picture = box.picture();
    const QString digit = picture.right(1);
    return digit == QLatin1String("4") ? box.find(QStringLiteral("Rank_Text")).text() : digit;
}

// Every row's name, top to bottom, read as the list scrolls down: rows far from the view are let
// go, so no one moment holds them all.
QStringList shownNames(TestShell& t) {
    const UiElement view = t.find(QStringLiteral("List")).parent().parent(); // the scroll view
    const double page = view.property("height").toDouble();
    const double end = std::max(0.0, view.property("contentHeight").toDouble() - page);
    QMap<double, QString> byPlace; // by how far down the row sits
    for (double y = 0;; y = std::min(end, y + page)) {
        view.setProperty("contentY", y);
        QTest::qWait(50); // the rows built now run their display steps
        for (const UiElement& row : t.find(QStringLiteral("List")).children())
            if (row.isShown())
                byPlace.insert(-row.rect()->anchoredPosition().y(), row.find(QStringLiteral("Name")).text());
        if (y >= end || page <= 0) break;
    }
    return byPlace.values();
}
} // namespace

class TestRankingDemo : public QObject {
    Q_OBJECT
    DemoSchool demo;
    ServerFixture& server = demo.server;
    bool initials_ = false;

    // The server's own answer to the same question the screen asked.
    JsonNode serverRanking(const QString& gemType, const QString& grade, const QString& cls) const {
        CatForm f = server.form({{"user_id", user_info::user_id}});
        if (!gemType.isEmpty()) {
            f.AddField(QStringLiteral("gem_type"), gemType);
            f.AddField(QStringLiteral("grade"), grade);
            f.AddField(QStringLiteral("class"), cls);
            return server.call(endpointPath(Endpoint::GemRanking), f, true);
        }
        f.AddField(QStringLiteral("grade"), grade);
        f.AddField(QStringLiteral("class"), cls);
        f.AddField(QStringLiteral("count"), 50);
        return server.call(endpointPath(Endpoint::TotalRanking), f);
    }
    // The rows and, for a student, the own place agree with the server's list.
    void compare(TestShell& t, const QString& box, const JsonNode& answer) {
        QVERIFY(answer["success"].asBool());
        const JsonNode list = answer["result"]["student"];
        QStringList names;
        for (int i = 0; i < list.count(); ++i)
            names.append(list[i]["class"].asText().isEmpty() && list[i]["class_num"].asText().isEmpty()
                             ? list[i]["name_en"].asText()
                             : list[i]["name_en"].asText() + QLatin1Char(' ') + list[i]["class"].asText() +
                                   QStringLiteral(" (") + list[i]["class_num"].asText() + QLatin1Char(')'));
        QVERIFY(!names.isEmpty());
        if (initials_ && user_info::isStudent()) // others by initials alone, the student in full
            QVERIFY(names.filter(QStringLiteral("(")).size() == 1);
        QTRY_COMPARE(shownNames(t), names);
        if (!user_info::isStudent()) {
            QVERIFY(!t.find(box).isShown());
            return;
        }
        const QString me = user_info::name_en + QLatin1Char(' ') + user_info::user_class + QStringLiteral(" (") +
                           user_info::class_num + QLatin1Char(')');
        const int at = names.indexOf(me);
        QVERIFY2(at >= 0, qPrintable(me + " is in the list"));
        const UiElement mine = t.find(box);
        QVERIFY(mine.isShown());
        QCOMPARE(mine.find(QStringLiteral("Name")).text(), me);
        QCOMPARE(shownPlace(mine), list[at]["ranking"].asText());
        QCOMPARE(mine.find(QStringLiteral("Gem_Box/Gem_Num_Text")).text(), list[at]["gem_num"].asText());
    }
    // Chooses the grade and class of the signed-in student in the filter.
    void chooseOwnClass(TestShell& t, QString& grade, QString& cls) {
        Ranking_Filter* s = script(t);
        for (int g = 1; g < s->grades_ids.size(); ++g) {
            const int answers = s->classAnswers;
            QVERIFY(choose(t, QStringLiteral("Grades_Dropdown"), g));
            QTRY_COMPARE(s->classAnswers, answers + 1);
            const QStringList options = t.find(QStringLiteral("Class_Dropdown")).property("options").toStringList();
            const int c = options.indexOf(user_info::user_class);
            if (c <= 0) continue;
            QVERIFY(choose(t, QStringLiteral("Class_Dropdown"), c));
            grade = s->grades_num;
            cls = s->class_num;
            QVERIFY(!grade.isEmpty() && !cls.isEmpty());
            return;
        }
        QFAIL("the student's class is in the filter");
    }

  private slots:
    void initTestCase() { QVERIFY(demo.start()); }

    void bothRankingsForSchoolAndClass_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("names"); // what the school lets rankings say of other students
        QTest::newRow("student") << "student17"
                                 << "RA3_Main"
                                 << "full";
        QTest::newRow("staff") << "teacher01"
                               << "RAA1_Main"
                               << "full";
        QTest::newRow("student, initials") << "student17"
                                           << "RA3_Main"
                                           << "initials";
    }
    void bothRankingsForSchoolAndClass() {
        QFETCH(QString, account);
        QFETCH(QString, home);
        QFETCH(QString, names);
        {
            Db db(server.database());
            store::setSetting(db, QStringLiteral("test"), QStringLiteral("rankings_names"), names);
        }
        initials_ = names == QLatin1String("initials");
        TestShell t;
        QVERIFY(logInToDemo(t, account, home));
        // The home fills the gem tables the ranking's buttons and rows are labelled from.
        QTRY_COMPARE(user_info::gem_dict.size(), 5);

        QVERIFY(t.open(QStringLiteral("RA8_Ranking_A")));
        QVERIFY(rankingsDone(t, 1));
        compare(t, QStringLiteral("MyRank_A_Box"), serverRanking(QStringLiteral("責任"), {}, {}));
        if (QTest::currentTestFailed()) return;
        t.savePng(QStringLiteral("demo_ranking_a_") + account);
        if (user_info::isStudent()) {
            QString grade, cls;
            chooseOwnClass(t, grade, cls);
            if (QTest::currentTestFailed()) return;
            QVERIFY(tap(t, t.find(QStringLiteral("Gem_3"))));
            QVERIFY(rankingsDone(t, 2));
            compare(t, QStringLiteral("MyRank_A_Box"), serverRanking(QStringLiteral("學業"), grade, cls));
            if (QTest::currentTestFailed()) return;
        }

        QVERIFY(t.open(QStringLiteral("RA9_Ranking_B")));
        QVERIFY(rankingsDone(t, 1));
        compare(t, QStringLiteral("MyRank_B_Box"), serverRanking({}, {}, {}));
        if (QTest::currentTestFailed()) return;
        t.savePng(QStringLiteral("demo_ranking_b_") + account);
        if (user_info::isStudent()) {
            QString grade, cls;
            chooseOwnClass(t, grade, cls);
            if (QTest::currentTestFailed()) return;
            QVERIFY(tap(t, t.find(QStringLiteral("Fliter_btn"))));
            QVERIFY(rankingsDone(t, 2));
            compare(t, QStringLiteral("MyRank_B_Box"), serverRanking({}, grade, cls));
        }
    }
};

QTEST_MAIN(TestRankingDemo)
#include "test_ranking_demo.moc"
