// The screens that build a second layout: the variant not on show waits for the first frame,
// and turning the phone afterwards loses nothing. Driven as a user would, offscreen, against
// the loopback server: the window turned, keys typed into fields, a tap on an entry.

#include "test_kiosk_env.h"

#include "DeferredPart.h"
#include "Pictures.h"
#include "RA3_Main.h"

using namespace kiosk_test;

namespace {
const QString kUserGems = QString::fromLatin1(endpointPath(Endpoint::UserGems));
const QString kSchoolGems = QString::fromLatin1(endpointPath(Endpoint::SchoolGems));
const QSize kTall(540, 960), kWide(960, 540);

QString shownName(const QSize& s) {
    return s.width() < s.height() ? QStringLiteral("Canvas_9_16") : QStringLiteral("Canvas_3_4");
}
QString hiddenName(const QSize& s) {
    return s.width() < s.height() ? QStringLiteral("Canvas_3_4") : QStringLiteral("Canvas_9_16");
}

DeferredPart* partOf(const UiElement& canvas) {
    for (QQuickItem* c : canvas.item() ? canvas.item()->childItems() : QList<QQuickItem*>())
        if (auto* p = qobject_cast<DeferredPart*>(c)) return p;
    return nullptr;
}

// The wide variant of the screen on show, shown or not (findShown would pass over it).
QQuickItem* wideVariant(TestShell& t) {
    return t.navigator().currentRoot().item()->findChild<QQuickItem*>(QStringLiteral("Canvas_3_4"));
}

// Which variants had their content when the screen's first frame went out.
struct FirstFrame {
    bool seen = false, shownBuilt = false, hiddenBuilt = false;
};
} // namespace

class TestScreenRotation : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { prepareScreens({"RA2_Login", "RA5_Mission"}); }

    void hiddenVariantWaitsThenTurningKeepsEverything_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QSize>("window");
        for (const char* s : {"RA3_Main", "RAA1_Main"}) {
            QTest::addRow("%s tall", s) << QString::fromLatin1(s) << kTall;
            QTest::addRow("%s wide", s) << QString::fromLatin1(s) << kWide;
        }
    }
    void hiddenVariantWaitsThenTurningKeepsEverything() {
        QFETCH(QString, screen);
        QFETCH(QSize, window);
        const bool student = screen == QLatin1String("RA3_Main");
        signIn(student ? QStringLiteral("3") : QStringLiteral("2"));
        SG_OPEN_ENV(env);
        const QString gems = student ? kUserGems : kSchoolGems;
        env.server->answerSealed(gems, gemAnswer(englishNames(), {12, 8, 15, 6, 9}));
        FirstFrame first; // before the shell, which may still draw while it goes
        TestShell t(window);
        const auto watch = connect(
            &t.window(), &QQuickWindow::frameSwapped, this,
            [&] {
                if (first.seen || t.navigator().currentName() != screen) return;
                first.seen = true;
                const DeferredPart* shown = partOf(t.navigator().currentRoot().findShown(shownName(window)));
                const DeferredPart* hidden = nullptr;
                for (QQuickItem* c : t.navigator().currentRoot().item()->findChildren<QQuickItem*>(hiddenName(window)))
                    hidden = partOf(UiElement(c));
                first.shownBuilt = shown && shown->built();
                first.hiddenBuilt = !hidden || hidden->built();
            },
            Qt::DirectConnection);
        QVERIFY(t.open(screen));
        QVERIFY(env.routineDone(gems));
        QTRY_VERIFY(first.seen);
        disconnect(watch);
        QVERIFY2(first.shownBuilt, "the variant on show is in the first frame");
        QVERIFY2(!first.hiddenBuilt, "the other variant waits for the first frame");

        const QString name = student ? QStringLiteral("Chan Siu Ming 4B(12)") : QStringLiteral("Chan Siu Ming Teacher");
        const UiElement shown = t.find(shownName(window));
        QCOMPARE(shown.find("Name_Text").text(), name);

        // The phone turned: the window takes the other shape.
        const QSize turned(window.height(), window.width());
        t.window().resize(turned);
        QTRY_COMPARE(t.window().size(), turned);
        QTest::qWait(50);

        // The layout chosen at sign-in stays, with what it showed; the other is complete with
        // the design's own content, as it was before it waited.
        QVERIFY(shown.isShown());
        QCOMPARE(shown.find("Name_Text").text(), name);
        const UiElement hidden = t.find(hiddenName(window));
        QVERIFY(!hidden.isShown());
        QVERIFY(partOf(hidden)->built());
        const QStringList counts{"12", "8", "15", "6", "9"};
        for (int i = 1; i <= 5; ++i) {
            const QString gem = QStringLiteral("Gem_%1").arg(i);
            QVERIFY2(hidden.find(gem + "/Gem_Name"), qPrintable(gem));
            QCOMPARE(hidden.find(gem + "/Gem_Name").text(), QStringLiteral("gem%1").arg(i));
            QCOMPARE(shown.find(gem + "/Gem_Name").text(), user_info::gem_name[std::size_t(i - 1)]);
            if (student) {
                QCOMPARE(shown.find(gem + "/Gem_Count").text(), counts[i - 1]);
                QCOMPARE(hidden.find(gem + "/Gem_Count").text(), QStringLiteral("0"));
            }
        }
        QCOMPARE(hidden.find("Profile_img").picture(), Pictures::url("Images/Gem/gem_7").toString());
        QCOMPARE(hidden.find("Name_Text").text(), QString());
        t.savePng(QStringLiteral("rotation-%1-%2x%3").arg(screen).arg(turned.width()).arg(turned.height()));

        // The entries still answer a finger where they are drawn now.
        QVERIFY(t.tap(shown.find("GoToMission_btn")));
        QVERIFY(t.waitFor(QStringLiteral("RA5_Mission")));
    }

    // A variant shown before its turn (the layout choice made again) has its content at once.
    void waitingVariantShownIsBuiltAtOnce() {
        signIn(QStringLiteral("3"));
        SG_OPEN_ENV(env);
        env.server->answerSealed(kUserGems, gemAnswer(englishNames(), {1, 2, 3, 4, 5}));
        TestShell t(kTall);
        QVERIFY(t.open("RA3_Main"));
        const UiElement wide = wideVariant(t) ? UiElement(wideVariant(t)) : UiElement();
        QVERIFY(wide);
        DeferredPart* part = partOf(wide);
        QVERIFY(part);
        const bool waited = !part->built();
        wide.setVisible(true);
        QVERIFY(part->built());
        QVERIFY(wide.findShown("Gem_3/Gem_Name"));
        QVERIFY(env.routineDone(kUserGems));
        if (!waited) QWARN("the part was built before the test could show it");
    }

    // Left before its turn, the waiting variant goes unbuilt: a screen being destroyed takes its
    // items off their parents first, and the hidden part, "shown" with no parent, used to build
    // a whole layout in the context that was going.
    void leftBeforeItsTurnItIsNeverBuilt() {
        signIn(QStringLiteral("3"));
        SG_OPEN_ENV(env);
        env.server->answerSealed(kUserGems, gemAnswer(englishNames(), {1, 2, 3, 4, 5}));
        TestShell t(kTall);
        QVERIFY(t.open("RA3_Main"));
        QQuickItem* wide = wideVariant(t);
        QVERIFY(wide);
        DeferredPart* part = partOf(UiElement(wide));
        QVERIFY(part);
        if (part->built()) QSKIP("the part was built before the test could leave the screen");
        int builds = 0;
        connect(part, &DeferredPart::builtChanged, this, [&] { ++builds; });
        QTest::failOnWarning(QRegularExpression(QStringLiteral("deferred part did not build")));
        // Another screen at once, before the first frame's turn comes (its entries wait for the
        // gem counts, so a finger could not get there this fast).
        QVERIFY(t.open("RA5_Mission"));
        QCOMPARE(builds, 0);
    }

    // Kiosk setup: what was typed stays in its field when the phone turns, and a tap still lands.
    void kioskFieldsKeepWhatWasTyped_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("tall") << kTall;
        QTest::newRow("wide") << kWide;
    }
    void kioskFieldsKeepWhatWasTyped() {
        QFETCH(QSize, window);
        signInTeacher();
        clearKioskStore();
        SG_OPEN_ENV(env);
        TestShell t(window);
        QVERIFY(t.open("RAA5_Kiosk_Setup"));
        QVERIFY(t.typeInto(t.find("info"), "Library"));
        // The count field puts back 0 when it is emptied, so the 4 lands after it.
        QVERIFY(t.typeInto(t.find("GemElement_2/num"), "4"));
        QCOMPARE(t.find("GemElement_2/num").text(), QStringLiteral("04"));
        const QSize turned(window.height(), window.width());
        t.window().resize(turned);
        QTRY_COMPARE(t.window().size(), turned);
        QTest::qWait(50);
        QCOMPARE(t.find("info").text(), QStringLiteral("Library"));
        QCOMPARE(t.find("GemElement_2/num").text(), QStringLiteral("04"));
        QVERIFY(t.tap(t.find("GemElement_2/add")));
        QTRY_COMPARE(t.find("GemElement_2/num").text(), QStringLiteral("5"));
        QCOMPARE(screen<RAA5_Kiosk_Setup>(t)->gemNumText(), QStringLiteral("[0,0,5,0,0]"));
        t.savePng(QStringLiteral("rotation-RAA5_Kiosk_Setup-%1x%2").arg(turned.width()).arg(turned.height()));
    }
};

QTEST_MAIN(TestScreenRotation)
#include "test_screen_rotation.moc"
