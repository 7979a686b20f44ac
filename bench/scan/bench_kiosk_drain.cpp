// A kiosk that kept 500 scans while its link was down: the time from the link coming back to
// the last of them awarded on the reference server (in this process), through a loopback relay.

#include "../../tests/fixtures/TcpRelay.h"
#include "../../tests/server/ServerFixture.h"
#include "EndpointTable.h"

#include "KioskOffline.h"
#include "RA1_SplashScreen.h"
#include "RA2_Login.h"
#include "RAA6_Kiosk_QR.h"
#include "Records.h"
#include "TestShell.h"

#include "DeploymentSettings.h"
#include "SettingsStore.h"
#include "store/Db.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace std::chrono_literals;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8());
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("SCHOOLGEMS_CREDENTIALS", "file");
    QGuiApplication app(argc, argv);
    const int scans = argc > 1 ? std::max(1, atoi(argv[1])) : 500;

    QTemporaryDir data;
    ServerFixture server;
    if (!server.start()) return 1;
    TcpRelay relay(quint16(server.server->httpsPort()));
    if (!relay.start()) return 1;
    DeploymentSettings d = server.clientSettings();
    for (QString* base : {&d.server_base_plain, &d.server_base_secured, &d.web_base})
        *base = QStringLiteral("https://127.0.0.1:%1").arg(relay.port());
    d.kiosk_offline_queue = true;
    Deployment::install(d);
    SettingsStore::setDataDir(data.path());
    KioskOffline::retryEvery = 100ms;

    RA1_SplashScreen::delay = std::chrono::milliseconds(50);
    {
        TestShell t;
        if (!t.open(QStringLiteral("RA1_SplashScreen")) || !t.waitFor(QStringLiteral("RA2_Login"))) return 1;
        auto* login = qobject_cast<RA2_Login*>(t.navigator().currentScript());
        if (!login) return 1;
        login->username_InputField.setText(QStringLiteral("teacher01"));
        login->password_InputField.setText(QStringLiteral("gems-demo"));
        QQuickItem* button = login->login_Button.item();
        if (!button) return 1;
        QTest::mouseClick(&t.window(), Qt::LeftButton, {},
                          button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        if (!t.waitFor(QStringLiteral("RAA1_Main"))) {
            std::fprintf(stderr, "the teacher could not sign in\n");
            return 1;
        }
    }
    {
        CatForm f(QStringLiteral("msg"));
        f.AddField(QStringLiteral("user_id"), user_info::user_id);
        f.AddField(QStringLiteral("school_id"), server.school());
        f.AddField(QStringLiteral("info"), QStringLiteral("Bench kiosk"));
        f.AddField(QStringLiteral("minute"), 600);
        f.AddField(QStringLiteral("gem_num"), QStringLiteral("[1,0,0,0,0]"));
        f.AddField(QStringLiteral("password"), QStringLiteral("1"));
        f.AddField(QStringLiteral("remark"), QString());
        RAA6_Kiosk_QR::kioskId = server.call(endpointPath(Endpoint::AddKiosk), f)["kiosk_id"].asText();
    }
    if (RAA6_Kiosk_QR::kioskId.isEmpty()) return 1;
    RAA6_Kiosk_QR::gemCounts = {1, 0, 0, 0, 0};
    RAA6_Kiosk_QR::passCode = QStringLiteral("1");

    // The scans as the kiosk keeps them when their requests get no answer, spread over ten students.
    {
        KioskQueue q(user_info::user_id);
        for (int i = 0; i < scans; ++i) {
            const auto [key, at] = KioskQueue::stamp();
            if (!q.keep({key, QString::number(30001 + i % 10), RAA6_Kiosk_QR::kioskId, at})) return 1;
        }
    }
    auto awarded = [&] {
        Db db(server.database());
        return db.one("SELECT COUNT(*) FROM kiosk_scans WHERE kiosk_id = ?1", {RAA6_Kiosk_QR::kioskId})[0].toInt();
    };

    relay.cut();
    TestShell t;
    if (!t.open(QStringLiteral("RAA6_Kiosk_QR"))) return 1;
    auto* k = qobject_cast<RAA6_Kiosk_QR*>(t.navigator().currentScript());
    if (!k || !k->offline() || k->offline()->queue().waiting().size() != scans) return 1;
    QTest::qWait(300); // a try or two against the cut link
    QElapsedTimer clock;
    relay.restore();
    clock.start();
    const bool drained = QTest::qWaitFor([&] { return k->offline()->queue().waiting().isEmpty(); }, 600000);
    const qint64 ms = clock.elapsed();
    const int n = awarded();
    std::printf("%d waiting scans drained in %lld ms after the link came back (%.1f ms a scan); %d awarded\n", scans,
                static_cast<long long>(ms), double(ms) / scans, n);
    return drained && n == scans ? 0 : 1;
}
