// Pictures of the shell for people to look at: the preview screen with the side panel open,
// a dialog and the loading overlay, in the tall and the wide shape.

#include "MessageBox.h"
#include "Pictures.h"
#include "TestShell.h"
#include "Top_meun.h"

#include <QImage>
#include <QTest>

class TestShellLook : public QObject {
    Q_OBJECT

  private slots:
    void everyNamedPictureResolves_data();
    void everyNamedPictureResolves();
    void shell_data();
    void shell();
};

void TestShellLook::everyNamedPictureResolves_data() {
    QTest::addColumn<QString>("path");
    for (int i = 1; i <= 7; ++i)
        QTest::newRow(qPrintable(QStringLiteral("gem %1").arg(i))) << QStringLiteral("Images/Gem/gem_%1").arg(i);
    for (int i = 1; i <= 5; ++i)
        QTest::newRow(qPrintable(QStringLiteral("label %1").arg(i)))
            << QStringLiteral("Images/Mission/label_%1").arg(i);
    for (int i = 1; i <= 4; ++i) {
        QTest::newRow(qPrintable(QStringLiteral("rank %1").arg(i)))
            << QStringLiteral("Images/Ranking/ranking%1").arg(i);
        QTest::newRow(qPrintable(QStringLiteral("rank %1 lower case").arg(i)))
            << QStringLiteral("Images/ranking/ranking%1").arg(i);
    }
    QTest::newRow("profile 1") << "Images/profile1";
    QTest::newRow("profile 2") << "Images/profile2";
    QTest::newRow("yellow") << "Images/Ranking/gem_yellow_bg";
    QTest::newRow("grey") << "Images/Ranking/gem_grey_bg";
    QTest::newRow("tick") << "Images/Goal/icon_tick";
    QTest::newRow("kiosk success") << "Images/Kiosk/success";
    QTest::newRow("kiosk fail") << "Images/Kiosk/fail";
}

void TestShellLook::everyNamedPictureResolves() {
    QFETCH(QString, path);
    const QUrl url = Pictures::url(path);
    QVERIFY2(!url.isEmpty(), qPrintable(path));
    const QImage image(QLatin1Char(':') + url.path());
    QVERIFY2(!image.isNull(), qPrintable(url.toString()));
}

void TestShellLook::shell_data() {
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QString>("file");
    QTest::newRow("tall") << QSize(540, 960) << "shell_tall";
    QTest::newRow("wide") << QSize(600, 800) << "shell_wide";
}

void TestShellLook::shell() {
    QFETCH(QSize, window);
    QFETCH(QString, file);
    TestShell t(window);
    QVERIFY(t.open(QStringLiteral("Shell_Preview")));
    QVERIFY(!t.savePng(file + QStringLiteral("_screen")).isEmpty());

    QVERIFY(t.tap(t.find(QStringLiteral("HamburgerMeun_btn"))));
    QVERIFY(t.find(QStringLiteral("Left_meun")).isShown());
    QVERIFY(!t.savePng(file + QStringLiteral("_menu")).isEmpty());

    // The overlay first, as a request would leave it, then the dialog that reports the answer.
    Data_MessageBox::open_Data_Loading();
    MessageBox::open_Message(QStringLiteral("Unable to connect, please check your network\n無法連線,請檢查你的連線"));
    const QString path = t.savePng(file);
    QVERIFY(!path.isEmpty());
    const QImage shot(path);
    QCOMPARE(shot.size(), window);
}

QTEST_MAIN(TestShellLook)
#include "test_shell_look.moc"
