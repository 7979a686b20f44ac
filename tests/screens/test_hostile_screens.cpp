// Answers no honest server sends, for every request of the shop and its purchase, the gifts,
// the missions and their details, the records, the plans, the rankings and their filter, the
// password change and the kiosk, through the real screens against the loopback server. One
// table: request × kind of answer → what the screen shows afterwards. Every row also checks that
// nothing crashed, every routine ended and the loading overlay is closed.

#include "test_hostile_screens_views.h"

using namespace hostile_test;

class TestHostileScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<Env> env;
    std::unique_ptr<TestShell> shell;

  private slots:
    void initTestCase() {
        prepareScreens({"RA2_Login", "RA3_Main", "RAA1_Main", "RA7_Select_Ranking", "RAA2_Select_Reward", "RA10_Info"});
        env = std::make_unique<Env>();
        QVERIFY2(env->ok(), qPrintable(env->error()));
        shell = std::make_unique<TestShell>(QSize(540, 960));
        CameraSources::useMediaFile({});
        CameraSources::setNoCamera(true);
        RA12_Change_Password::logoutDelay = 3600; // the countdown never ends within a row
        AppLog::setVerbose(true);
        previousHandler = qInstallMessageHandler(countRoutineEnds);
    }
    void cleanupTestCase() {
        qInstallMessageHandler(previousHandler);
        AppLog::setVerbose(false);
        shell.reset();
        env.reset();
    }

    void answers_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        const QList<Case> all = cases();
        // SG_HOSTILE_PART "k/n" runs the k-th of n shares of the cases, so ctest can run the
        // shares side by side; unset, every case runs.
        const QStringList part = qEnvironmentVariable("SG_HOSTILE_PART").split(QLatin1Char('/'));
        const int n = part.size() == 2 ? std::max(1, part[1].toInt()) : 1;
        const int k = part.size() == 2 ? std::clamp(part[0].toInt(), 1, n) : 1;
        for (int i = (k - 1) * int(all.size()) / n; i < k * int(all.size()) / n; ++i) {
            for (int k = 0; k <= int(Kind::Fractions); ++k)
                if (all[i].expect.contains(Kind(k)))
                    QTest::addRow("%s: %s", all[i].name, kindName(Kind(k))) << i << k << all[i].expect.value(Kind(k));
            for (int m = 0; m < int(all[i].more.size()); ++m)
                QTest::addRow("%s: %s", all[i].name, all[i].more[m].what)
                    << i << kFirstMore + m << all[i].more[m].expected;
        }
    }
    void answers() {
        QFETCH(int, index);
        QFETCH(int, kind);
        QFETCH(QString, expected);
        static const QList<Case> all = cases();
        const Case& c = all[index];
        signIn(QString::fromLatin1(c.identity));
        storeGemKinds({"Responsibility", "Etiquette", "Academics", "Co-curriculars", "Health"});
        user_info::mission_dict.clear();
        LoopbackServer& server = *env->server;
        // Honest answers for every request, then the one under test.
        for (const QString& p : {kTypes, kList, kTaskType, kGrades})
            server.delay(p, 0);
        server.answerPlain(kGrades, kGradesOk);
        const QString answer = kind >= kFirstMore ? c.more[kind - kFirstMore].answer : answerFor(c, Kind(kind));
        // From a blank screen, so that opening the screen of the row waits for a fresh one.
        QVERIFY(shell->open(QStringLiteral("RA2_Login")));
        server.clearRequests();
        routinesEnded = 0;
        if (c.prime) {
            QVERIFY(c.prime(server, *shell));
            server.clearRequests();
            routinesEnded = 0;
        }
        // The start sets the answers of the screen's other requests, never this one's.
        if (c.plain)
            server.answerPlain(c.path, answer);
        else
            server.answerSealed(c.path, answer);
        QVERIFY(c.start(server, *shell));
        QVERIFY2(
            settled(server),
            qPrintable(QStringLiteral("requests %1, ended %2").arg(server.requests().size()).arg(int(routinesEnded))));
        if (QLatin1String(c.name).startsWith(QLatin1String("RA5_1")) && !user_info::mission_dict.isEmpty()) {
            user_info::mission_num = 0;
            QVERIFY(shell->open(QStringLiteral("RA5_1_Mission_Details")));
        }
        // Rows fill their texts once they first become active, a turn of the event loop later.
        QTRY_COMPARE_WITH_TIMEOUT(c.seen(*shell), expected, 3000);
    }
};

QTEST_MAIN(TestHostileScreens)
#include "test_hostile_screens.moc"
