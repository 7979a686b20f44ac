// The top bar and side menu on the preview screen: opening steps, entries, logout.

#include "DeferredPart.h"
#include "MessageBox.h"
#include "Navigator.h"
#include "Records.h"
#include "ScreenRegistry.h"
#include "SettingsStore.h"
#include "TestShell.h"
#include "Top_meun.h"
#include "UiRect.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
class FakeCamera : public CameraDevice {
  public:
    explicit FakeCamera(int* stops, QString* screenAtStop = nullptr) : stops_(stops), screenAtStop_(screenAtStop) {}
    void stop() override {
        ++*stops_;
        if (screenAtStop_) *screenAtStop_ = Navigator::instance()->currentName();
    }

  private:
    int* stops_;
    QString* screenAtStop_;
};

const QUrl kPreview(QStringLiteral("qrc:/Schoolgems/Screens/common/Shell_Preview.qml"));
const char* const kTargets[] = {"RA2_Login",   "RA3_Main",           "RAA1_Main",   "RA10_Info",
                                "RA4_Plan",    "RA5_Mission",        "RA13_Shop",   "RA7_Select_Ranking",
                                "RA11_Record", "RAA2_Select_Reward", "RA15_My_Plan"};

// Stands in for the screens the menu leads to.
class Destination : public ScreenScript {};
} // namespace

class TestTopMeun : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void rewardEntry_data();
    void rewardEntry();
    void panelIsBuiltAfterTheFirstFrame();
    void barAndOffsetsFollowTheShape_data();
    void barAndOffsetsFollowTheShape();
    void hamburgerShowsThePanelOnTop();
    void entryStopsTheCameraThenOpens_data();
    void entryStopsTheCameraThenOpens();
    void logout_data();
    void logout();

  private:
    Top_meun* menuOf(TestShell& t) { return t.find(QStringLiteral("Top_meun")).script<Top_meun>(); }
    QTemporaryDir dataDir;
};

void TestTopMeun::initTestCase() {
    QVERIFY(dataDir.isValid());
    SettingsStore::setDataDir(dataDir.path());
    for (const char* name : kTargets)
        ScreenRegistry::add<Destination>(QLatin1String(name), kPreview);
}

void TestTopMeun::init() {
    user_info::identity = QStringLiteral("3");
    camera_settings::device = nullptr;
}

void TestTopMeun::rewardEntry_data() {
    QTest::addColumn<QString>("identity");
    QTest::addColumn<bool>("shown");
    QTest::newRow("staff 2: shown") << QStringLiteral("2") << true;
    QTest::newRow("staff 1: shown") << QStringLiteral("1") << true;
    QTest::newRow("student 3: hidden") << QStringLiteral("3") << false;
    QTest::newRow("student 5: hidden") << QStringLiteral("5") << false;
    QTest::newRow("empty: as laid out (hidden)") << QString() << false;
}

void TestTopMeun::rewardEntry() {
    QFETCH(QString, identity);
    QFETCH(bool, shown);
    user_info::identity = identity;
    TestShell t;
    QVERIFY(t.open(QStringLiteral("Shell_Preview")));
    QVERIFY(!t.find(QStringLiteral("Left_meun")).isShown());
    QVERIFY(t.tap(t.find(QStringLiteral("HamburgerMeun_btn"))));
    QVERIFY(t.find(QStringLiteral("Left_meun")).isShown());
    QCOMPARE(t.find(QStringLiteral("Reward_btn")).isShown(), shown);
    QVERIFY(t.find(QStringLiteral("MyPlan_btn")).isShown());
    QCOMPARE(t.find(QStringLiteral("Version_Text")).text(), QStringLiteral("Version : ") + App_Info::Version);
}

// The side panel is not part of the opening: it is built a frame after the screen's first one,
// and gets its entries set up then as when it is built at the first tap (above).
void TestTopMeun::panelIsBuiltAfterTheFirstFrame() {
    user_info::identity = QStringLiteral("1");
    TestShell t;
    QVERIFY(t.open(QStringLiteral("Shell_Preview")));
    DeferredPart* panel = nullptr;
    for (QQuickItem* c : t.find(QStringLiteral("Left_meun")).item()->childItems())
        if (auto* part = qobject_cast<DeferredPart*>(c)) panel = part;
    QVERIFY(panel);
    QVERIFY(!panel->built());
    QTRY_VERIFY(panel->built());
    QVERIFY(!t.find(QStringLiteral("Left_meun")).isShown());
    QCOMPARE(t.find(QStringLiteral("Version_Text")).text(), QStringLiteral("Version : ") + App_Info::Version);
    QVERIFY(t.tap(t.find(QStringLiteral("HamburgerMeun_btn"))));
    QVERIFY(t.find(QStringLiteral("Reward_btn")).isShown());
}

void TestTopMeun::barAndOffsetsFollowTheShape_data() {
    QTest::addColumn<QSize>("window");
    QTest::addColumn<double>("canvasHeight");
    QTest::addColumn<double>("barHeight");
    QTest::addColumn<double>("backgroundTop");
    QTest::newRow("tall 9:16") << QSize(540, 960) << 1920.0 << 300.0 << -150.0;
    QTest::newRow("wide 3:4") << QSize(600, 800) << 1440.0 << 150.0 << 0.0;
}

void TestTopMeun::barAndOffsetsFollowTheShape() {
    QFETCH(QSize, window);
    QFETCH(double, canvasHeight);
    QFETCH(double, barHeight);
    QFETCH(double, backgroundTop);
    TestShell t(window);
    QVERIFY(t.open(QStringLiteral("Shell_Preview")));
    QCOMPARE(t.shell().canvas().height(), canvasHeight);
    const UiElement bar = t.find(QStringLiteral("Meun_Background"));
    QCOMPARE(bar.rect()->sizeDelta().y(), barHeight);
    QCOMPARE(bar.item()->height(), barHeight);
    const UiElement background = t.find(QStringLiteral("Background"));
    QCOMPARE(background.rect()->offsetMax(), QPointF(0, backgroundTop));
    QCOMPARE(t.find(QStringLiteral("Top_meun")).rect()->offsetMax(), QPointF(0, -backgroundTop));
    // Either way the bar starts at the top of the canvas.
    QCOMPARE(bar.item()->mapToItem(&t.shell().canvas(), QPointF(0, 0)).y(), 0.0);
    QCOMPARE(t.find(QStringLiteral("Canvas_9_16")).isShown(), backgroundTop != 0);
    QCOMPARE(t.find(QStringLiteral("Canvas_3_4")).isShown(), backgroundTop == 0);
}

void TestTopMeun::hamburgerShowsThePanelOnTop() {
    TestShell t;
    QVERIFY(t.open(QStringLiteral("Shell_Preview")));
    const UiElement background = t.find(QStringLiteral("Background"));
    MessageBox::open_Message(QStringLiteral("Hello")); // now the last child of Background
    Top_meun* menu = menuOf(t);
    // The open dialog is drawn over the bar and the panel (its z), so no finger reaches either
    // button: the handlers are asked straight, to check the order of the siblings only.
    menu->HamburgerMeun_btn();
    QCOMPARE(background.children().last(), menu->element());
    QCOMPARE(menu->element().children().last(), menu->Left_meun);
    menu->Close_btn();
    QVERIFY(!menu->Left_meun.isShown());
}

void TestTopMeun::entryStopsTheCameraThenOpens_data() {
    QTest::addColumn<QString>("entry"); // the menu entry tapped
    QTest::addColumn<QString>("identity");
    QTest::addColumn<QString>("screen");
    QTest::newRow("home, student") << "GoToMain_btn"
                                   << "3"
                                   << "RA3_Main";
    QTest::newRow("home, staff") << "GoToMain_btn"
                                 << "2"
                                 << "RAA1_Main";
    QTest::newRow("home, no identity") << "GoToMain_btn"
                                       << ""
                                       << "RAA1_Main";
    QTest::newRow("profile") << "GoToInfo_btn"
                             << "3"
                             << "RA10_Info";
    QTest::newRow("plan") << "GoToPlan_btn"
                          << "3"
                          << "RA4_Plan";
    QTest::newRow("missions") << "GoToMission_btn"
                              << "3"
                              << "RA5_Mission";
    QTest::newRow("gifts") << "GoToGift_btn"
                           << "3"
                           << "RA13_Shop";
    QTest::newRow("rankings") << "GoToRanking_btn"
                              << "3"
                              << "RA7_Select_Ranking";
    QTest::newRow("records") << "GoToRecord_btn"
                             << "3"
                             << "RA11_Record";
    QTest::newRow("reward") << "Reward_btn"
                            << "2"
                            << "RAA2_Select_Reward";
    QTest::newRow("my plan") << "MyPlan_btn"
                             << "3"
                             << "RA15_My_Plan";
    QTest::newRow("logout") << "logout_btn"
                            << "2"
                            << "RA2_Login";
}

void TestTopMeun::entryStopsTheCameraThenOpens() {
    QFETCH(QString, entry);
    QFETCH(QString, identity);
    QFETCH(QString, screen);
    user_info::identity = identity;
    TestShell t;
    QVERIFY(t.open(QStringLiteral("Shell_Preview")));
    int stops = 0;
    QString screenAtStop;
    FakeCamera camera(&stops, &screenAtStop);
    camera_settings::device = &camera;
    QVERIFY(t.tap(t.find(QStringLiteral("HamburgerMeun_btn"))));
    QCOMPARE(stops, 0); // opening the menu leaves the camera running
    QVERIFY(t.tap(t.find(entry)));
    QVERIFY(t.waitFor(screen));
    // Stopped once, before the next screen was built.
    QCOMPARE(stops, 1);
    QCOMPARE(screenAtStop, QStringLiteral("Shell_Preview"));
    QVERIFY(camera_settings::device == nullptr);
}

void TestTopMeun::logout_data() {
    QTest::addColumn<bool>("hasKey");
    QTest::newRow("Keeplogin 1 becomes 0") << true;
    QTest::newRow("no Keeplogin: store unchanged") << false;
}

void TestTopMeun::logout() {
    QFETCH(bool, hasKey);
    SettingsStore& store = SettingsStore::instance();
    store.DeleteKey(QStringLiteral("Keeplogin"));
    store.SetString(QStringLiteral("User_AC"), QStringLiteral("s1234"));
    if (hasKey) store.SetInt(QStringLiteral("Keeplogin"), 1);
    store.Save();
    TestShell t;
    QVERIFY(t.open(QStringLiteral("Shell_Preview")));
    QVERIFY(t.tap(t.find(QStringLiteral("HamburgerMeun_btn"))));
    QVERIFY(t.tap(t.find(QStringLiteral("logout_btn"))));
    QVERIFY(t.waitFor(QStringLiteral("RA2_Login")));
    SettingsStore::setDataDir(dataDir.path()); // read back from the file, not a cache
    SettingsStore& reread = SettingsStore::instance();
    QCOMPARE(reread.HasKey(QStringLiteral("Keeplogin")), hasKey);
    if (hasKey) QCOMPARE(reread.GetInt(QStringLiteral("Keeplogin"), -1), 0);
    QCOMPARE(reread.GetString(QStringLiteral("User_AC")), QStringLiteral("s1234"));
}

QTEST_MAIN(TestTopMeun)
#include "test_top_meun.moc"
