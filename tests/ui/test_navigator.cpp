// The navigator: a screen closes with everything under it, and its routines end with it.

#include "ElementScript.h"
#include "MessageBox.h"
#include "Navigator.h"
#include "Records.h"
#include "ScreenRegistry.h"
#include "Templates.h"
#include "TestShell.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <chrono>

namespace {
struct RoutineLog {
    bool started = false;
    bool resumedWithOwner = false;
    bool ended = false;
};
RoutineLog routineLog;

// Waits the way a request routine does: the resumption checks the owner before anything else.
QCoro::Task<> waitingRoutine(QObject* owner) {
    const QPointer<QObject> alive(owner);
    routineLog.started = true;
    co_await QCoro::sleepFor(std::chrono::milliseconds(150));
    if (alive) routineLog.resumedWithOwner = true;
    routineLog.ended = true;
}

class WaitingScreen : public ScreenScript {
  public:
    void opening() override { waitingRoutine(this); }
};

const QUrl kPreview(QStringLiteral("qrc:/Schoolgems/Screens/common/Shell_Preview.qml"));
} // namespace

class TestNavigator : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void waitingRoutineEndsWithItsScreen_data();
    void waitingRoutineEndsWithItsScreen();
    void closingTakesRowsDialogsAndOverlay();
    void unknownScreenKeepsTheCurrentOne();
    void lastRequestWins();
};

void TestNavigator::initTestCase() {
    ScreenRegistry::add<WaitingScreen>(QStringLiteral("T_Waiting"), kPreview);
    ScreenRegistry::add<ScreenScript>(QStringLiteral("T_Other"), kPreview);
    ScreenRegistry::add<ScreenScript>(QStringLiteral("T_Third"), kPreview);
    Templates::add(QStringLiteral("T_Row"), QUrl(QStringLiteral("qrc:/Schoolgems/Screens/common/PreviewGems.qml")));
}

void TestNavigator::waitingRoutineEndsWithItsScreen_data() {
    QTest::addColumn<bool>("leave");
    QTest::newRow("screen stays: the routine resumes") << false;
    QTest::newRow("screen closes: the routine never touches it") << true;
}

void TestNavigator::waitingRoutineEndsWithItsScreen() {
    QFETCH(bool, leave);
    TestShell t;
    routineLog = {};
    QVERIFY(t.open(QStringLiteral("T_Waiting")));
    QVERIFY(routineLog.started);
    QPointer<ScreenScript> script = t.navigator().currentScript();
    if (leave) {
        QVERIFY(t.open(QStringLiteral("T_Other")));
        QVERIFY(script.isNull());
    }
    QTRY_VERIFY(routineLog.ended);
    QCOMPARE(routineLog.resumedWithOwner, !leave);
}

void TestNavigator::closingTakesRowsDialogsAndOverlay() {
    TestShell t;
    user_info::Aspect_ratio = QStringLiteral("16:9");
    QVERIFY(t.open(QStringLiteral("T_Other")));
    const UiElement background = t.find(QStringLiteral("Background"));
    const UiElement row = Templates::instantiate(QStringLiteral("T_Row"), background);
    MessageBox::open_Message(QStringLiteral("Saved"));
    Data_MessageBox::open_Data_Loading();
    const UiElement dialog = MessageBox::messagebox;
    const UiElement overlay = Data_MessageBox::MessageBox;
    QVERIFY(row && dialog && overlay);
    QCOMPARE(row.parent(), background);
    QCOMPARE(dialog.parent(), background);
    QCOMPARE(overlay.parent(), background);

    QVERIFY(t.open(QStringLiteral("T_Third")));
    // Hidden with the screen, and the handles let go, at once; destroyed after the next frame.
    for (const UiElement& e : {row, dialog, background})
        QVERIFY(e.isNull() || !e.isShown());
    QVERIFY(Data_MessageBox::MessageBox.isNull());
    QVERIFY(MessageBox::messagebox.isNull());
    QTRY_VERIFY(row.isNull());
    QVERIFY(dialog.isNull());
    QVERIFY(background.isNull());
    // The new screen gets an overlay of its own.
    Data_MessageBox::open_Data_Loading();
    QVERIFY(Data_MessageBox::MessageBox);
    QCOMPARE(Data_MessageBox::MessageBox.parent(), t.find(QStringLiteral("Background")));
}

void TestNavigator::unknownScreenKeepsTheCurrentOne() {
    TestShell t;
    QVERIFY(t.open(QStringLiteral("T_Other")));
    QPointer<ScreenScript> script = t.navigator().currentScript();
    QVERIFY(!Navigator::open(QStringLiteral("RA99_Nowhere")));
    QCoreApplication::processEvents();
    QCOMPARE(t.navigator().currentName(), QStringLiteral("T_Other"));
    QVERIFY(!script.isNull());
}

void TestNavigator::lastRequestWins() {
    TestShell t;
    QVERIFY(t.open(QStringLiteral("T_Other")));
    QSignalSpy opened(&t.navigator(), &Navigator::screenOpened);
    Navigator::open(QStringLiteral("T_Waiting"));
    Navigator::open(QStringLiteral("T_Third"));
    QTRY_COMPARE(opened.count(), 1);
    QCOMPARE(opened.at(0).at(0).toString(), QStringLiteral("T_Third"));
    QCOMPARE(t.navigator().currentName(), QStringLiteral("T_Third"));
}

QTEST_MAIN(TestNavigator)
#include "test_navigator.moc"
