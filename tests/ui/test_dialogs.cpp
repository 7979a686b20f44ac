// The message dialog and the loading overlay on an open screen.

#include "MessageBox.h"
#include "Navigator.h"
#include "ScreenRegistry.h"
#include "Templates.h"
#include "TestShell.h"
#include "UiRect.h"
#include "UiRoutineHost.h"

#include <QCoro/QCoroTask>
#include <QTest>

namespace {
QList<UiElement> dialogsUnder(const UiElement& background) {
    QList<UiElement> out;
    for (const UiElement& c : background.children())
        if (c.script<MessageBox>()) out.append(c);
    return out;
}
} // namespace

class TestDialogs : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void twoDialogsStackAndCloseTopFirst();
    void copiedDialogShowsDashWithoutText();
    void dialogCoversItsScreen();
    void overlayOpenedTwiceClosedOnce();
    void closeFromAClosedScreenLeavesTheNextOverlay();
    void routineHostServesOnlyTheOpenScreen();

  private:
    std::unique_ptr<TestShell> shell;
};

void TestDialogs::initTestCase() {
    ScreenRegistry::add<ScreenScript>(QStringLiteral("T_Next"),
                                      QUrl(QStringLiteral("qrc:/Schoolgems/Screens/common/Shell_Preview.qml")));
}

void TestDialogs::init() {
    shell = std::make_unique<TestShell>();
    QVERIFY(shell->open(QStringLiteral("Shell_Preview")));
}

void TestDialogs::cleanup() {
    shell.reset();
}

void TestDialogs::twoDialogsStackAndCloseTopFirst() {
    const UiElement background = shell->find(QStringLiteral("Background"));
    MessageBox::open_Message(QStringLiteral("first"));
    MessageBox::open_Message(QStringLiteral("second 第二"));
    QList<UiElement> dialogs = dialogsUnder(background);
    QCOMPARE(dialogs.size(), 2);
    QCOMPARE(background.children().last(), dialogs.last()); // drawn on top
    QCOMPARE(dialogs.last(), MessageBox::messagebox);
    QCOMPARE(dialogs.first().find(QStringLiteral("message_text")).text(), QStringLiteral("first"));
    QCOMPARE(dialogs.last().find(QStringLiteral("message_text")).text(), QStringLiteral("second 第二"));

    QVERIFY(shell->tap(dialogs.last().find(QStringLiteral("close_btn")))); // the top one takes the tap
    QTRY_VERIFY(dialogs.last().isNull());
    dialogs = dialogsUnder(background);
    QCOMPARE(dialogs.size(), 1);
    QVERIFY(dialogs.first().isShown());
    QCOMPARE(dialogs.first().find(QStringLiteral("message_text")).text(), QStringLiteral("first"));
}

void TestDialogs::copiedDialogShowsDashWithoutText() {
    const UiElement background = shell->find(QStringLiteral("Background"));
    const UiElement plain = Templates::instantiate(QStringLiteral("MessageBox"), background);
    const UiElement told = Templates::instantiate(QStringLiteral("MessageBox"), background);
    told.script<MessageBox>()->message = QStringLiteral("Camera not available");
    QTRY_VERIFY(plain.script<MessageBox>()->started() && told.script<MessageBox>()->started());
    QCOMPARE(plain.find(QStringLiteral("message_text")).text(), QStringLiteral("-"));
    QCOMPARE(told.find(QStringLiteral("message_text")).text(), QStringLiteral("Camera not available"));
}

void TestDialogs::dialogCoversItsScreen() {
    MessageBox::open_Message(QString());
    UiRect* r = MessageBox::messagebox.rect();
    QCOMPARE(r->offsetMin(), QPointF(0, 0));
    QCOMPARE(r->offsetMax(), QPointF(0, 150));
    QCOMPARE(r->scale(), QVector3D(1, 1, 1));
    QCOMPARE(MessageBox::messagebox.find(QStringLiteral("message_text")).text(), QString());
}

void TestDialogs::overlayOpenedTwiceClosedOnce() {
    Data_MessageBox::open_Data_Loading();
    const UiElement first = Data_MessageBox::MessageBox;
    Data_MessageBox::open_Data_Loading();
    QCOMPARE(Data_MessageBox::MessageBox, first);
    int overlays = 0;
    for (const UiElement& c : shell->find(QStringLiteral("Background")).children())
        overlays += c.name() == QLatin1String("Data_Loading");
    QCOMPARE(overlays, 1);
    QVERIFY(first.isShown());
    QCOMPARE(first.rect()->offsetMax(), QPointF(0, -150));

    QCoro::waitFor(Data_MessageBox::close_Data_Loading(0.2));
    QVERIFY(!first.isShown());
    Data_MessageBox::open_Data_Loading();
    QCOMPARE(Data_MessageBox::MessageBox, first);
    QVERIFY(first.isShown());
}

void TestDialogs::closeFromAClosedScreenLeavesTheNextOverlay() {
    Data_MessageBox::open_Data_Loading();
    const UiElement old = Data_MessageBox::MessageBox;
    QCoro::Task<> staleClose = Data_MessageBox::close_Data_Loading(0.2);
    QVERIFY(shell->open(QStringLiteral("T_Next")));
    QVERIFY(Data_MessageBox::MessageBox.isNull());
    Data_MessageBox::open_Data_Loading();
    const UiElement fresh = Data_MessageBox::MessageBox;
    QVERIFY(fresh.isShown() && fresh != old);
    QCoro::waitFor(std::move(staleClose));
    QVERIFY(fresh.isShown());
    QVERIFY(old.isNull());
}

void TestDialogs::routineHostServesOnlyTheOpenScreen() {
    UiRoutineHost host;
    QObject stranger;
    host.showMessage(&stranger, QStringLiteral("not mine"));
    host.openOverlay(&stranger);
    QVERIFY(dialogsUnder(shell->find(QStringLiteral("Background"))).isEmpty());
    QVERIFY(Data_MessageBox::MessageBox.isNull());

    ScreenScript* owner = shell->navigator().currentScript();
    host.openOverlay(owner);
    QVERIFY(Data_MessageBox::MessageBox.isShown());
    host.showMessage(owner, QStringLiteral("Unable to connect"));
    QCOMPARE(MessageBox::messagebox.find(QStringLiteral("message_text")).text(), QStringLiteral("Unable to connect"));
    QCoro::waitFor(host.closeOverlay(owner, 0.05));
    QVERIFY(!Data_MessageBox::MessageBox.isShown());
}

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
