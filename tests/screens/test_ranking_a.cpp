// The gem ranking against the loopback server: what opening sends, the own-rank row for a
// student and for staff, the rows and their places, the gem buttons and every failure reaction.

#include "test_ranking_env.h"

#include "RA8_Ranking_A.h"

using namespace ranking_test;

namespace {
const QJsonObject kMe = person("2", "Chan Siu Ming", "4B", "12", "31");

void giveGems() {
    const QStringList keys{"R", "E", "A", "C", "H"};
    user_info::gem_dict.clear();
    for (int i = 0; i < 5; ++i) {
        user_info::gem_name[std::size_t(i)] = keys[i];
        user_info::gem_dict.insert(keys[i], gem_settings(QStringLiteral("Images/Gem/gem_%1").arg(i + 1),
                                                         QStringLiteral("Images/Mission/label_%1").arg(i + 1)));
    }
}
} // namespace

class TestRankingA : public QObject {
    Q_OBJECT

    // Opens the screen with this answer to the first load; true once both requests are done.
    bool openWith(Env& env, TestShell& t, const QString& answer, int status = 200) {
        env.server->answerPlain(kGradesPath, grades({{"Primary 4", "g4"}}));
        if (status == 200)
            env.server->answerSealed(kGemPath, answer);
        else
            env.server->answerStatus(kGemPath, status);
        return t.open(QStringLiteral("RA8_Ranking_A")) && env.routineDone(kGradesPath) && rankingsDone(t, 1);
    }
    // Presses gem button k and waits for the request it sends.
    bool reload(Env& env, TestShell& t, int k, int requests) {
        return tap(t, t.find(QStringLiteral("Gem_%1").arg(k))) && env.routineDone(kGemPath, requests) &&
               rankingsDone(t, requests);
    }

  private slots:
    void initTestCase() { prepareScreens(); }
    void init() {
        signIn(QStringLiteral("3"));
        giveGems();
    }

    void openingSendsTheFirstKindForTheSchool_data() { bothShapes(kTall, kWide); }
    void openingSendsTheFirstKindForTheSchool() {
        QFETCH(QSize, window);
        SG_OPEN_ENV(env);
        TestShell t(window);
        const int checks = versionChecks();
        QVERIFY(openWith(env, t, ranking(kMe, students(8))));
        QCOMPARE(versionChecks(), checks + 1);
        const RecordedRequest r = env.server->requests(kGemPath).first();
        QCOMPARE(r.scheme, QStringLiteral("https"));
        QVERIFY(r.sealed);
        QCOMPARE(QStringList(r.fields.keys()).size(), 5);
        const QStringList order{"\"user_id\"", "\"school_id\"", "\"gem_type\"", "\"grade\"", "\"class\""};
        for (int i = 1; i < order.size(); ++i)
            QVERIFY(r.json.indexOf(order[i - 1]) < r.json.indexOf(order[i]));
        QCOMPARE(r.field("gem_type"), QStringLiteral("責任"));
        QCOMPARE(r.field("grade"), QString(""));
        QCOMPARE(r.field("class"), QString(""));
        QCOMPARE(env.server->requests(kGradesPath).first().method, QStringLiteral("GET"));
        QCOMPARE(script(t)->gem_name, QStringLiteral("責任"));
        // Gem labels from the session's gem tables, pictures by position.
        for (int k = 1; k <= 5; ++k) {
            QCOMPARE(t.find(QStringLiteral("Ranking_Meun/Gem_%1/Gem_Name").arg(k)).text(),
                     user_info::gem_name[std::size_t(k - 1)]);
            QCOMPARE(t.find(QStringLiteral("Gem_%1/Gem_Img").arg(k)).picture(),
                     QStringLiteral("Images/Gem/gem_%1").arg(k));
        }
        QCOMPARE(rows(t).size(), 8);
        QVERIFY(!t.savePng(QStringLiteral("ranking_a_student_") + (window == kTall ? "tall" : "wide")).isEmpty());
        QVERIFY(tap(t, t.find(QStringLiteral("Grades_Dropdown"))));
        QTRY_VERIFY(t.find(QStringLiteral("Grades_Dropdown/Option_1")).isShown());
        QVERIFY(!t.savePng(QStringLiteral("ranking_a_filter_open_") + (window == kTall ? "tall" : "wide")).isEmpty());
    }

    void ownRankRow_data() {
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QJsonValue>("user");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("picture");
        QJsonObject tcOnly = person("7", QString(), "4B", "12", "9");
        tcOnly.insert("name_tc", "陳小明");
        QTest::newRow("place 2: medal, no text") << "3" << QJsonValue(kMe) << "Chan Siu Ming 4B (12)"
                                                 << ""
                                                 << "Images/ranking/ranking2";
        QTest::newRow("place 7: plain, text")
            << "3" << QJsonValue(person("7", "Chan Siu Ming", "4B", "12", "9")) << "Chan Siu Ming 4B (12)"
            << "7"
            << "Images/ranking/ranking4";
        QTest::newRow("Chinese name only") << "4" << QJsonValue(tcOnly) << "陳小明 4B (12)"
                                           << "7"
                                           << "Images/ranking/ranking4";
        QTest::newRow("no name at all") << "3" << QJsonValue(person("5", QString(), "4B", "12", "9")) << "-"
                                        << "5"
                                        << "Images/ranking/ranking4";
        QTest::newRow("staff 2") << "2" << QJsonValue(kMe) << ""
                                 << ""
                                 << "";
        QTest::newRow("staff 1") << "1" << QJsonValue(QJsonValue::Undefined) << ""
                                 << ""
                                 << "";
    }
    void ownRankRow() {
        QFETCH(QString, identity);
        QFETCH(QJsonValue, user);
        QFETCH(QString, name);
        QFETCH(QString, place);
        QFETCH(QString, picture);
        signIn(identity);
        giveGems();
        SG_OPEN_ENV(env);
        TestShell t(kTall);
        QVERIFY(openWith(env, t, ranking(user, students(3))));
        const UiElement box = t.find(QStringLiteral("MyRank_A_Box"));
        UiRect* list = t.find(QStringLiteral("Rank_List")).rect();
        if (identity.toInt() <= 2) {
            QVERIFY(!box.isShown());
            QVERIFY(!t.find(QStringLiteral("MyRank")).isShown());
            QCOMPARE(list->offsetMin(), QPointF(70, 100));
            QCOMPARE(list->offsetMax(), QPointF(-70, -390));
            QVERIFY(!t.savePng(QStringLiteral("ranking_a_staff_tall")).isEmpty());
            return;
        }
        QVERIFY(box.isShown());
        QCOMPARE(list->offsetMax(), QPointF(-70, -390));
        QVERIFY(list->offsetMin().y() > 100); // room for the own-rank row
        QCOMPARE(box.find(QStringLiteral("Name")).text(), name);
        QCOMPARE(box.find(QStringLiteral("Rank_Text")).text(), place);
        QCOMPARE(box.picture(), picture);
        QCOMPARE(box.find(QStringLiteral("Gem_Box/Gem_Num_Text")).text(), user[QStringLiteral("gem_num")].toString());
        QCOMPARE(box.find(QStringLiteral("Gem_Box/Gem_Img")).picture(), QStringLiteral("Images/Gem/gem_1"));
    }

    void rowsArePlacedFromTheTop() {
        SG_OPEN_ENV(env);
        TestShell t(kTall);
        QVERIFY(openWith(env, t, ranking(kMe, students(4))));
        const QList<UiElement> list = rows(t);
        QCOMPARE(list.size(), 4);
        QCOMPARE(listHeight(t), 40.0 + 120 * 4);
        const QStringList places{"", "", "", "4"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(list[i].rect()->anchoredPosition(), QPointF(0, -70 - 120 * i));
            QCOMPARE(list[i].rect()->scale(), QVector3D(1, 1, 1));
            QTRY_COMPARE(list[i].find(QStringLiteral("Name")).text(), QStringLiteral("Student %1 5A (%1)").arg(i + 1));
            QCOMPARE(list[i].find(QStringLiteral("Rank_Text")).text(), places[i]);
            QCOMPARE(list[i].picture(), QStringLiteral("Images/ranking/ranking%1").arg(i + 1));
            QCOMPARE(list[i].find(QStringLiteral("Gem_Box/Gem_Num_Text")).text(), QString::number(40 - i));
            QCOMPARE(list[i].find(QStringLiteral("Gem_Box/Gem_Img")).picture(), QStringLiteral("Images/Gem/gem_1"));
        }
        QCOMPARE(panel(t), QString());
    }

    void gemButtonsChooseTheKind_data() {
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("kind");
        QTest::newRow("first") << 1 << "責任";
        QTest::newRow("third") << 3 << "學業";
        QTest::newRow("fifth") << 5 << "健康";
    }
    void gemButtonsChooseTheKind() {
        QFETCH(int, k);
        QFETCH(QString, kind);
        SG_OPEN_ENV(env);
        TestShell t(kWide);
        QVERIFY(openWith(env, t, ranking(kMe, students(2))));
        QVERIFY(reload(env, t, k, 2));
        const RecordedRequest r = env.server->requests(kGemPath).last();
        QCOMPARE(r.field("gem_type"), kind);
        QCOMPARE(script(t)->gem_name, kind);
        for (int i = 1; i <= 5; ++i) {
            const UiElement b = t.find(QStringLiteral("Gem_%1").arg(i));
            QCOMPARE(b.picture(), i == k ? QStringLiteral("Images/Ranking/gem_yellow_bg")
                                         : QStringLiteral("Images/Ranking/gem_grey_bg"));
            const QColor expected = i != k   ? QColor(Qt::black)
                                    : k == 1 ? QColor::fromRgbF(1, 1, 225.0 / 255, 1)
                                             : QColor(Qt::white);
            QCOMPARE(b.find(QStringLiteral("Gem_Name")).color(), expected);
        }
        // The rows take the kind just asked for.
        QTRY_COMPARE(rows(t).first().find(QStringLiteral("Gem_Box/Gem_Img")).picture(),
                     QStringLiteral("Images/Gem/gem_%1").arg(k));
        QCOMPARE(t.find(QStringLiteral("MyRank_A_Box/Gem_Box/Gem_Img")).picture(),
                 QStringLiteral("Images/Gem/gem_%1").arg(k));
        QCOMPARE(t.find(QStringLiteral("MyRank_A_Box")).picture(), QStringLiteral("Images/Ranking/ranking2"));
    }

    void failures_data() {
        QTest::addColumn<bool>("onReload");
        QTest::addColumn<QString>("answer"); // empty: HTTP 500
        QTest::addColumn<QString>("key");    // empty: no message
        QTest::addColumn<int>("rowsLeft");
        const QString noData = envelope(false, QJsonValue(), "No Data Available");
        const QString other = envelope(false, QJsonValue(), "Server busy");
        const QString noResult = envelope(true, QString(""));
        const QString empty = ranking(kMe, {});
        QTest::newRow("first: no data") << false << noData << "msg02" << 0;
        QTest::newRow("first: other reason") << false << other << "msg03" << 0;
        QTest::newRow("first: no result") << false << noResult << "msg02" << 0;
        QTest::newRow("first: no students") << false << empty << "" << 0;
        QTest::newRow("first: HTTP error") << false << ""
                                           << "msg01" << 0;
        QTest::newRow("reload: no data") << true << noData << "msg02" << 0;
        QTest::newRow("reload: other reason") << true << other << "msg02" << 0;
        QTest::newRow("reload: no result") << true << noResult << "" << 0;
        QTest::newRow("reload: no students") << true << empty << "msg02" << 0;
        QTest::newRow("reload: HTTP error keeps the rows") << true << ""
                                                           << "msg01" << 3;
    }
    void failures() {
        QFETCH(bool, onReload);
        QFETCH(QString, answer);
        QFETCH(QString, key);
        QFETCH(int, rowsLeft);
        SG_OPEN_ENV(env);
        TestShell t(kTall);
        if (onReload) {
            QVERIFY(openWith(env, t, ranking(kMe, students(3))));
            QCOMPARE(rows(t).size(), 3);
            if (answer.isEmpty())
                env.server->answerStatus(kGemPath, 500);
            else
                env.server->answerSealed(kGemPath, answer);
            QVERIFY(reload(env, t, 2, 2));
        } else {
            QVERIFY(openWith(env, t, answer, answer.isEmpty() ? 500 : 200));
        }
        QTRY_COMPARE(rows(t).size(), rowsLeft);
        QCOMPARE(panel(t), key.isEmpty() ? QString() : Language::text(key));
        QVERIFY(dialogText(t).isEmpty()); // never the dialog
    }

    void reloadWithoutNameKeepsThePlace() {
        SG_OPEN_ENV(env);
        TestShell t(kTall);
        QVERIFY(openWith(env, t, ranking(person("7", "Chan Siu Ming", "4B", "12", "9"), students(3))));
        env.server->answerSealed(kGemPath, ranking(person("9", QString(), "4B", "12", "4"), students(3)));
        QVERIFY(reload(env, t, 4, 2));
        const UiElement box = t.find(QStringLiteral("MyRank_A_Box"));
        QCOMPARE(box.find(QStringLiteral("Name")).text(), QStringLiteral("-"));
        QCOMPARE(box.find(QStringLiteral("Gem_Box/Gem_Num_Text")).text(), QStringLiteral("-"));
        QCOMPARE(box.find(QStringLiteral("Rank_Text")).text(), QStringLiteral("7"));
        QCOMPARE(box.picture(), QStringLiteral("Images/ranking/ranking4"));
        QCOMPARE(box.find(QStringLiteral("Gem_Box/Gem_Img")).picture(), QStringLiteral("Images/Gem/gem_4"));
    }

    void filterButtonSendsWithoutOverlay() {
        SG_OPEN_ENV(env);
        TestShell t(kTall);
        QVERIFY(openWith(env, t, ranking(kMe, students(3))));
        env.server->delay(kGemPath, 600);
        QVERIFY(tap(t, t.find(QStringLiteral("Fliter_btn"))));
        QVERIFY(env.server->waitForRequests(3));
        QVERIFY(!Data_MessageBox::MessageBox.isShown());
        QCOMPARE(env.server->requests(kGemPath).last().field("gem_type"), QStringLiteral("責任"));
    }

    void backAndHome_data() {
        backAndHomeColumns();
        QTest::newRow("back") << "3"
                              << "Back_btn"
                              << "RA7_Select_Ranking";
        QTest::newRow("home, student") << "3"
                                       << "Home_btn"
                                       << "RA3_Main";
        QTest::newRow("home, staff") << "2"
                                     << "Home_btn"
                                     << "RAA1_Main";
    }
    void backAndHome() {
        checkBackAndHome([&](Env& env, TestShell& t) { return openWith(env, t, ranking(kMe, students(1))); });
    }
};

QTEST_MAIN(TestRankingA)
#include "test_ranking_a.moc"
