// The profile against the loopback server: student and staff views, the gem chart, the
// description boxes and their layout, the refresh and its failures.

#include "EndpointTable.h"
#include "test_home_env.h"

#include "Gem_Bar.h"
#include "Pictures.h"
#include "RA10_Info.h"
#include "UiRect.h"

#include <QFont>

using namespace home_test;

namespace {
const QString kProfile = QString::fromLatin1(endpointPath(Endpoint::UserProfile));
const QSize kTall(540, 960), kWide(600, 800);
const QColor kGrey(173, 173, 173);

QString profileAnswer(const QString& en = "Chan Tai Man", const QString& tc = "陳大文", const QString& cls = "5C") {
    return envelope(true, QJsonObject{{"name_en", en}, {"name_tc", tc}, {"class", cls}});
}
void haveGems() {
    storeGemKinds({"Responsibility", "Etiquette", "Academics", "Co-curriculars", "Health"});
    for (std::size_t i = 0; i < 5; ++i)
        user_info::gem_info[i] = QStringLiteral("About %1").arg(user_info::gem_name[i]);
}
RA10_Info* screenOf(TestShell& t) {
    return qobject_cast<RA10_Info*>(t.navigator().currentScript());
}
QList<UiElement> bars(TestShell& t) {
    QList<UiElement> out;
    for (const UiElement& c : t.find("Gem_Total").children())
        if (c.name() == QLatin1String("Gem_Bar")) out << c;
    return out;
}
double bottomOf(const UiElement& e) {
    return -e.rect()->anchoredPosition().y() + e.rect()->sizeDelta().y();
}
} // namespace

class TestInfo : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { prepareScreens({"RA2_Login", "RA3_Main", "RAA1_Main", "RA12_Change_Password"}); }
    void init() {
        signIn(QStringLiteral("3"));
        haveGems();
    }

    void maxNum_data() {
        QTest::addColumn<QStringList>("counts");
        QTest::addColumn<QString>("max");
        QTest::newRow("mixed") << QStringList{"5", "0", "10", "", "3"} << "10";
        QTest::newRow("all zero") << QStringList{"0", "0", "0", "0", "0"} << "0";
        QTest::newRow("all empty") << QStringList{"", "", QString(), "", ""} << "0";
        QTest::newRow("not a number skipped") << QStringList{"x", "7", "", "2", "1"} << "7";
        QTest::newRow("largest last") << QStringList{"1", "2", "3", "4", "40"} << "40";
    }
    void maxNum() {
        QFETCH(QStringList, counts);
        QFETCH(QString, max);
        QCOMPARE(Gem_Bar::MaxNum(counts), max);
    }

    void barsFill_data() {
        QTest::addColumn<QStringList>("counts");
        QTest::addColumn<QList<double>>("fills");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QList<bool>>("grey");
        QTest::newRow("5,0,10,empty,3") << QStringList{"5", "0", "10", "", "3"}
                                        << QList<double>{0.5, 0.01, 1.0, 0.01, 0.3}
                                        << QStringList{"5", "0", "10", "0", "3"}
                                        << QList<bool>{false, true, false, false, false};
        QTest::newRow("all zero") << QStringList(5, "0") << QList<double>(5, 0.01) << QStringList(5, "0")
                                  << QList<bool>(5, true);
        QTest::newRow("null count") << QStringList{"4", QString(), "2", "1", "8"}
                                    << QList<double>{0.5, 0.01, 0.25, 0.125, 1.0}
                                    << QStringList{"4", "0", "2", "1", "8"} << QList<bool>(5, false);
    }
    void barsFill() {
        QFETCH(QStringList, counts);
        QFETCH(QList<double>, fills);
        QFETCH(QStringList, shown);
        QFETCH(QList<bool>, grey);
        SG_OPEN_ENV(env);
        for (int i = 0; i < 5; ++i)
            user_info::gem_num[std::size_t(i)] = counts[i];
        env.server->answerSealed(kProfile, profileAnswer());
        TestShell t(kTall);
        QVERIFY(t.open("RA10_Info"));
        const QList<UiElement> rows = bars(t);
        QCOMPARE(rows.size(), 5);
        int size = -1;
        for (int i = 0; i < 5; ++i) {
            auto* bar = rows[i].script<Gem_Bar>();
            QCOMPARE(bar->gem, user_info::gem_name[std::size_t(i)]);
            QCOMPARE(rows[i].find("Gem_Name").text(), bar->gem);
            QCOMPARE(rows[i].find("Gem_Image").picture(), QStringLiteral("Images/Gem/gem_%1").arg(i + 1));
            QCOMPARE(bar->msg.text(), shown[i]);
            QVERIFY2(qAbs(bar->bar_percent - fills[i]) < 1e-5, qPrintable(QString::number(bar->bar_percent)));
            const UiElement fill = rows[i].find("Bar");
            QCOMPARE(fill.item()->width(), 600 * double(float(fills[i])) + 1);
            QCOMPARE(fill.color() == kGrey, grey[i]);
            // One fixed size for every count, below the design's ceiling.
            QCOMPARE(bar->msg.property("fontSizeMode").toInt(), 0);
            const int px = bar->msg.property("font").value<QFont>().pixelSize();
            if (size < 0) size = px;
            QCOMPARE(px, size);
            QVERIFY(px > 8 && px < 200);
            QCOMPARE(rows[i].rect()->anchoredPosition(), QPointF(0, -80 - 60 * i));
        }
        QVERIFY(env.routineDone(kProfile));
        QTRY_VERIFY(!screenOf(t)->edit);
        if (QTest::currentDataTag() == QLatin1String("5,0,10,empty,3"))
            QVERIFY(!t.savePng("profile_student").isEmpty());
    }

    void studentRefreshAndBoxes() {
        SG_OPEN_ENV(env);
        user_info::gem_info[2] =
            QString(40, QLatin1Char('x')).replace(QLatin1Char('x'), QStringLiteral("Study well. "));
        env.server->answerSealed(kProfile, profileAnswer());
        TestShell t(kTall);
        QVERIFY(t.open("RA10_Info"));
        QVERIFY(t.find("student_display").isShown());
        QVERIFY(!t.find("teacher_display").isShown());
        QCOMPARE(t.find("ZH_Text").text(), QStringLiteral("陳小明"));
        QCOMPARE(t.find("ACName_Text").text(), QStringLiteral("s1042"));
        QCOMPARE(t.find("ClassNum_Text").text(), QStringLiteral("12"));
        QVERIFY(env.routineDone(kProfile));
        QTRY_VERIFY(!screenOf(t)->edit);
        QCOMPARE(user_info::name_en, QStringLiteral("Chan Tai Man"));
        QCOMPARE(user_info::user_class, QStringLiteral("5C"));
        QCOMPARE(t.find("EN_Text").text(), QStringLiteral("Chan Tai Man"));
        QCOMPARE(t.find("Class_Text").text(), QStringLiteral("5C"));
        const RecordedRequest r = env.server->requests(kProfile).first();
        QCOMPARE(r.scheme, QStringLiteral("http"));
        QVERIFY(r.json.indexOf("\"user_id\"") < r.json.indexOf("\"school_id\""));

        const QList<UiElement> boxes = screenOf(t)->Gem_info_Total;
        QCOMPARE(boxes.size(), 5);
        double top = 880;
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(boxes[i].name(), QStringLiteral("Gem_info_st_%1").arg(i));
            QCOMPARE(boxes[i].parent(), t.find("Student_Gem_info_List"));
            QCOMPARE(boxes[i].find("Info_Text").text(), user_info::gem_info[std::size_t(i)]);
            QCOMPARE(boxes[i].find("Gem_Text").text(), user_info::gem_name[std::size_t(i)]);
            QCOMPARE(-boxes[i].rect()->anchoredPosition().y(), top);
            // The box holds its whole text.
            const UiElement text = boxes[i].find("Info_Text");
            QCOMPARE(boxes[i].rect()->sizeDelta().y(), text.property("implicitHeight").toReal() + 160);
            QVERIFY(text.item()->y() + text.property("implicitHeight").toReal() < boxes[i].item()->height());
            top = bottomOf(boxes[i]) + 20;
        }
        QVERIFY(boxes[2].rect()->sizeDelta().y() > boxes[1].rect()->sizeDelta().y() + 100);
        QCOMPARE(t.find("List").rect()->sizeDelta().y(), top);
        QCOMPARE(t.find("Student_Gem_info_List").rect()->sizeDelta().y(), top + 200);
    }

    void staffView() {
        SG_OPEN_ENV(env);
        signIn("2");
        haveGems();
        env.server->answerSealed(kProfile, profileAnswer("Wong Ka Yan", "黃嘉欣", ""));
        env.server->delay(kProfile, 800);
        TestShell t(kTall);
        QVERIFY(t.open("RA10_Info"));
        QVERIFY(t.find("teacher_display").isShown());
        QVERIFY(t.find("teacher_info_display").isShown());
        QVERIFY(!t.find("student_info_display").isShown());
        QCOMPARE(t.find("ZH_Text").text(), QStringLiteral("陳小明 Teacher"));
        QCOMPARE(t.find("ACName_Text").text(), QStringLiteral("t07"));
        QCOMPARE(t.find("List").rect()->sizeDelta().y(), 2300.0);
        QVERIFY(bars(t).isEmpty());
        QVERIFY(env.routineDone(kProfile));
        QTRY_VERIFY(!screenOf(t)->edit);
        QCOMPARE(t.find("ZH_Text").text(), QStringLiteral("黃嘉欣 Teacher"));
        const QList<UiElement> boxes = screenOf(t)->Gem_info_Total;
        QCOMPARE(boxes.size(), 5);
        QCOMPARE(boxes[0].name(), QStringLiteral("Gem_info_ta_0"));
        QCOMPARE(boxes[0].parent(), t.find("Teacher_Gem_info_List"));
        QCOMPARE(-boxes[0].rect()->anchoredPosition().y(), 300.0);
        // The last box ends inside the scrolled list.
        QCOMPARE(t.find("List").rect()->sizeDelta().y(), bottomOf(boxes.last()) + 20);
        QVERIFY(!t.savePng("profile_staff").isEmpty());
    }

    void failureKeepsTheLoginNames_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("notice");
        QTest::newRow("status 500") << profileAnswer() << 500 << "Unable to connect, please try again";
        QTest::newRow("refused") << envelope(false, QJsonValue(), "Who?") << 200 << QString();
        QTest::newRow("no result") << envelope(true, "") << 200 << QString();
    }
    void failureKeepsTheLoginNames() {
        QFETCH(QString, answer);
        QFETCH(int, status);
        QFETCH(QString, notice);
        SG_OPEN_ENV(env);
        signIn("2");
        env.server->answerSealed(kProfile, answer, status);
        TestShell t(kWide);
        QVERIFY(t.open("RA10_Info"));
        QVERIFY(env.routineDone(kProfile));
        QTest::qWait(50);
        QCOMPARE(user_info::name_tc, QStringLiteral("陳小明"));
        QCOMPARE(t.find("ZH_Text").text(), QStringLiteral("陳小明 Teacher"));
        QVERIFY(screenOf(t)->Gem_info_Total.isEmpty());
        const UiElement box = t.find("RA2_Canvas/MessageBox");
        QCOMPARE(bool(box), !notice.isEmpty());
        if (box) {
            QCOMPARE(box.find("message_text").text(), notice);
            QVERIFY(!t.savePng("profile_connection_notice").isEmpty());
        }
        QVERIFY(!topDialog(t));
    }

    void longNamesStayInTheirBoxes() {
        SG_OPEN_ENV(env);
        user_info::name_tc = QStringLiteral("歐陽司徒上官諸葛慕容皇甫端木長孫宇文");
        user_info::name_en = QStringLiteral("Auyeung Szeto Sheungkwun Chukot Mukyung Wongfu Tuenmuk");
        env.server->answerStatus(kProfile, 500);
        TestShell t(kTall);
        QVERIFY(t.open("RA10_Info"));
        for (const char* name : {"ZH_Text", "EN_Text"}) {
            const UiElement text = t.find(name);
            QVERIFY2(text.property("truncated").toBool(), name);
        }
    }

    void noGemAnswerYetShowsPlaceholders() {
        SG_OPEN_ENV(env);
        signIn("3"); // gem names "gem1".., no pictures
        env.server->answerSealed(kProfile, profileAnswer());
        TestShell t(kTall);
        QVERIFY(t.open("RA10_Info"));
        QCOMPARE(bars(t).size(), 5);
        QCOMPARE(bars(t).first().find("Gem_Image").property("source").toUrl(), QUrl());
        QVERIFY(env.routineDone(kProfile));
        QTRY_VERIFY(!screenOf(t)->edit);
        const UiElement box = screenOf(t)->Gem_info_Total.first();
        QCOMPARE(box.find("Gem_Text").text(), QStringLiteral("gem1"));
        QCOMPARE(box.find("Gem_Image").property("source").toUrl(), QUrl());
    }

    void buttons_data() {
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QString>("target");
        QTest::newRow("back, student") << "Back_btn"
                                       << "3"
                                       << "RA3_Main";
        QTest::newRow("home, staff") << "Home_btn"
                                     << "2"
                                     << "RAA1_Main";
        QTest::newRow("password") << "Change_Password_btn"
                                  << "3"
                                  << "RA12_Change_Password";
    }
    void buttons() {
        QFETCH(QString, handler);
        QFETCH(QString, identity);
        QFETCH(QString, target);
        SG_OPEN_ENV(env);
        env.server->answerSealed(kProfile, profileAnswer());
        user_info::identity = identity;
        TestShell t(kTall);
        QVERIFY(t.open("RA10_Info"));
        QVERIFY(env.routineDone(kProfile)); // the loading overlay takes taps until the answer is in
        QVERIFY(t.tap(t.find(handler)));
        QVERIFY(t.waitFor(target));
    }
};

QTEST_MAIN(TestInfo)
#include "test_info.moc"
