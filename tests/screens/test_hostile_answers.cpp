// Answers no honest server sends, through the real screens against the loopback server: too big,
// nested past any sense, of the wrong types, numbers as objects, 1e308, no `result`. Each screen
// must close its overlay, show the message its failure rules give (or nothing) and keep going.

#include "EndpointTable.h"
#include "test_home_env.h"

#include "RA10_Info.h"
#include "RA3_Main.h"
#include "Transport.h"

#include <QElapsedTimer>
#include <QJsonArray>

using namespace home_test;

namespace {
const QString kGems = QString::fromLatin1(endpointPath(Endpoint::UserGems));
const QString kSchoolGems = QString::fromLatin1(endpointPath(Endpoint::SchoolGems));
const QString kProfile = QString::fromLatin1(endpointPath(Endpoint::UserProfile));

// An answer whose sealed form is well over the cap.
QString huge() {
    return QStringLiteral(R"({"success":true,"result":{"gem_name":[],"pad":"%1"}})")
        .arg(QString(int(Transport::kMaxAnswerBytes), QLatin1Char('a')));
}
QString nested(int depth) {
    return QString(depth, QLatin1Char('[')) + QString(depth, QLatin1Char(']'));
}
QString gemsWithNum(const QString& num) {
    QStringList kinds;
    for (const QString& n : englishNames())
        kinds << QStringLiteral(R"({"name_en":"%1","info":"i","num":%2})").arg(n, num);
    return QStringLiteral(R"({"success":true,"result":{"gem_name":[%1]}})").arg(kinds.join(','));
}

struct Row {
    QString screen, path;
};
} // namespace

class TestHostileAnswers : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        prepareScreens({"RA2_Login", "RA4_Plan", "RA5_Mission", "RA13_Shop", "RA7_Select_Ranking", "RA11_Record",
                        "RA15_My_Plan", "RAA2_Select_Reward"});
    }

    void answers_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("dialog"); // message key, or empty for none
        QTest::addColumn<QString>("count");  // RA3_Main: the first gem count shown after
        const QString none;
        struct Target {
            const char* screen;
            QString path;
        };
        for (const Target& s :
             {Target{"RA3_Main", kGems}, Target{"RAA1_Main", kSchoolGems}, Target{"RA10_Info", kProfile}}) {
            const bool home = QLatin1String(s.screen) == QLatin1String("RA3_Main");
            const bool gems = QLatin1String(s.screen) != QLatin1String("RA10_Info");
            auto row = [&](const char* what) -> QTestData& { return QTest::addRow("%s: %s", s.screen, what); };
            // Unreadable answers change nothing and say nothing.
            row("over the size cap") << s.screen << s.path << huge() << none << "0";
            row("nested 100000 deep") << s.screen << s.path << nested(100000) << none << "0";
            row("nested array in the envelope")
                << s.screen << s.path << QStringLiteral(R"({"success":true,"result":%1})").arg(nested(5000)) << none
                << "0";
            row("top level an array") << s.screen << s.path << "[1,2,3]" << none << "0";
            row("not JSON") << s.screen << s.path << "<html>oops</html>" << none << "0";
            // Readable but wrong: the screen's own rules.
            row("no result") << s.screen << s.path << R"({"success":true})" << (gems ? "msg02" : none) << "0";
            row("success as text") << s.screen << s.path << R"({"success":"yes","result":{}})"
                                   << (gems ? "msg03" : none) << "0";
            row("success as an object") << s.screen << s.path << R"({"success":{"x":1},"reason":[1]})"
                                        << (gems ? "msg03" : none) << "0";
            row("result a number") << s.screen << s.path << R"({"success":true,"result":1e308})" << none
                                   << (home ? "-" : "0");
            row("kinds an object") << s.screen << s.path << R"({"success":true,"result":{"gem_name":{"a":1}}})" << none
                                   << (home ? "-" : "0");
            row("counts as objects") << s.screen << s.path << gemsWithNum(R"({"x":1})") << none << (home ? "-" : "0");
            row("counts of 1e+308") << s.screen << s.path << gemsWithNum("1e+308") << none << (home ? "-" : "0");
            row("counts as fractions") << s.screen << s.path << gemsWithNum("2.5") << none << (home ? "-" : "0");
            row("names as arrays") << s.screen << s.path
                                   << R"({"success":true,"result":{"gem_name":[{"name_en":[1]}],"name_en":{"a":[]}}})"
                                   << none << (home ? "-" : "0");
        }
    }
    void answers() {
        QFETCH(QString, screen);
        QFETCH(QString, path);
        QFETCH(QString, answer);
        QFETCH(QString, dialog);
        QFETCH(QString, count);
        signIn(screen == "RAA1_Main" ? QStringLiteral("2") : QStringLiteral("3"));
        user_info::gem_num.fill(QStringLiteral("0"));
        SG_OPEN_ENV(env);
        env.server->answerSealed(path, answer);
        TestShell t(QSize(540, 960));
        QVERIFY(t.open(screen));
        QVERIFY(env.routineDone(path));
        QCoreApplication::processEvents();
        QCOMPARE(t.navigator().currentName(), screen);
        QCOMPARE(dialogText(t), dialog.isEmpty() ? QString() : Language::text(dialog));
        if (screen == "RA3_Main") QCOMPARE(t.find("Canvas_9_16/Gem_1/Gem_Count").text(), count);
    }

    // The largest answer the cap lets through is read and shown at once.
    void largestAllowedAnswer() {
        signIn(QStringLiteral("3"));
        SG_OPEN_ENV(env);
        QJsonArray kinds;
        for (int i = 0; i < 5; ++i)
            kinds.append(QJsonObject{{"name_en", englishNames()[i]}, {"info", "i"}, {"num", i + 1}});
        // About 2.6 MB of text: sealed, just under the cap.
        QJsonArray pad;
        for (int i = 0; i < 80000; ++i)
            pad.append(QJsonObject{{"id", i}, {"n", "abcdefghijklm"}});
        const QString text = envelope(true, QJsonObject{{"gem_name", kinds}, {"pad", pad}});
        QVERIFY(text.size() * 4 / 3 < Transport::kMaxAnswerBytes);
        env.server->answerSealed(kGems, text);
        TestShell t(QSize(540, 960));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(t.open("RA3_Main"));
        QVERIFY(env.routineDone(kGems));
        qInfo("the answer of %lld bytes took %lld ms from opening to the overlay closed", qlonglong(text.size()),
              clock.elapsed());
        QTRY_COMPARE(t.find("Canvas_9_16/Gem_5/Gem_Count").text(), QStringLiteral("5"));
        QCOMPARE(dialogText(t), QString());
    }
};

QTEST_MAIN(TestHostileAnswers)
#include "test_hostile_answers.moc"
