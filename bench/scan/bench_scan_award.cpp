// What a teacher feels at a kiosk: a clip shows an empty scene and then, at a known moment, a
// student's card. Measured from the moment the card's first frame reaches the camera sink to
// the reference server (in this process) committing the award, and to the feedback panel
// showing; median over runs whose card moments fall at different points of the clip (and so of
// the decoder's reads).

#include "../../tests/server/ServerFixture.h"
#include "EndpointTable.h"

#include "CameraFeed.h"
#include "RA1_SplashScreen.h"
#include "RA2_Login.h"
#include "RAA6_Kiosk_QR.h"
#include "Records.h"
#include "ScanMedia.h"
#include "TestShell.h"

#include "DeploymentSettings.h"
#include "SettingsStore.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoSink>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

using Clock = std::chrono::steady_clock;

namespace {
// Watches the server's database from its own connection and notes when a new kiosk scan
// (written in the same transaction as the award) becomes visible.
class CommitWatch {
  public:
    explicit CommitWatch(const QString& path) : path_(path.toStdString()) {}
    void start(long long before) {
        stop_ = false;
        seen_ = false;
        thread_ = std::thread([this, before] {
            sqlite3* db = nullptr;
            if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return;
            sqlite3_busy_timeout(db, 50);
            while (!stop_) {
                if (count(db) > before) {
                    at_ = Clock::now();
                    seen_ = true;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
            sqlite3_close(db);
        });
    }
    void finish() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    bool seen() const { return seen_; }
    Clock::time_point at() const { return at_; }
    static long long count(sqlite3* db) {
        sqlite3_stmt* s = nullptr;
        long long n = -1;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM kiosk_scans", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return n;
    }
    long long countNow() const {
        sqlite3* db = nullptr;
        long long n = -1;
        if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) n = count(db);
        sqlite3_close(db);
        return n;
    }

  private:
    std::string path_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> seen_{false};
    Clock::time_point at_;
};

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8());
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("SCHOOLGEMS_CREDENTIALS", "file");
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 2;

    QTemporaryDir data, media;
    ServerFixture server;
    if (!server.start()) return 1;
    Deployment::install(server.clientSettings());
    SettingsStore::setDataDir(data.path());
    CommitWatch watch(server.dir.filePath(QStringLiteral("schoolgems.sqlite")));

    // A teacher of the demo school signed in through the login screen (the server wants the
    // session it hands out), with a kiosk of its own, as the setup screen leaves them.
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
    if (RAA6_Kiosk_QR::kioskId.isEmpty()) {
        std::fprintf(stderr, "no kiosk\n");
        return 1;
    }
    RAA6_Kiosk_QR::info = QStringLiteral("Bench kiosk");
    RAA6_Kiosk_QR::gemCounts = {1, 0, 0, 0, 0};
    RAA6_Kiosk_QR::passCode = QStringLiteral("1");

    // Ten frames a second; the card from `lead` on, the leads spread over one decode period.
    const QImage blank = scanmedia::blankFrame(5);
    const QImage card = scanmedia::frame(scanmedia::codeImage(scanmedia::Kind::QR, QStringLiteral("30005"), 420), 4, 6);
    const QList<int> leadsMs{1000, 1100, 1200, 1300, 1400};
    QList<QString> clips;
    for (int lead : leadsMs) {
        QList<QImage> frames;
        for (int i = 0; i < 10 * lead / 1000; ++i)
            frames << blank;
        for (int i = 0; i < 25; ++i)
            frames << card;
        clips << scanmedia::clip(frames, 10, media.path(), QStringLiteral("lead%1").arg(lead));
        if (clips.last().isEmpty()) {
            std::fprintf(stderr, "ffmpeg could not make the clip\n");
            return 1;
        }
    }

    QList<double> toCommit, toPanel;
    for (int r = 0; r < rounds; ++r) {
        for (int c = 0; c < clips.size(); ++c) {
            const qint64 cardUs = qint64(leadsMs[c]) * 1000;
            CameraSources::useMediaFile(clips[c]);
            watch.start(watch.countNow());
            std::atomic<bool> cardSeen{false};
            Clock::time_point cardAt{}, panelAt{};
            TestShell t;
            if (!t.open(QStringLiteral("RAA6_Kiosk_QR"))) return 1;
            auto* feed = static_cast<CameraFeed*>(camera_settings::device);
            auto* s = qobject_cast<RAA6_Kiosk_QR*>(t.navigator().currentScript());
            if (!feed || !s) return 1;
            QObject::connect(
                feed->sink(), &QVideoSink::videoFrameChanged, feed,
                [&](const QVideoFrame& f) {
                    if (!cardSeen && f.startTime() >= cardUs - 1000) {
                        cardAt = Clock::now();
                        cardSeen = true;
                    }
                },
                Qt::DirectConnection);
            QObject::connect(s->FeedbackPanel.item(), &QQuickItem::visibleChanged, s, [&] {
                if (s->FeedbackPanel.isShown() && panelAt == Clock::time_point{}) panelAt = Clock::now();
            });
            const bool done = QTest::qWaitFor([&] { return panelAt != Clock::time_point{}; }, 15000);
            watch.finish();
            camera_settings::stopCamera();
            if (!done || !cardSeen || !watch.seen() || s->FailMessage.isShown()) {
                std::fprintf(stderr, "run %d/%d: no award (card seen %d, commit seen %d)\n", r, c, int(cardSeen),
                             int(watch.seen()));
                continue;
            }
            toCommit << ms(watch.at() - cardAt);
            toPanel << ms(panelAt - cardAt);
            std::printf("run %2d  card at %4d ms of the clip: commit +%6.1f ms, panel +%6.1f ms\n",
                        int(toCommit.size()), leadsMs[c], toCommit.last(), toPanel.last());
        }
    }
    CameraSources::useMediaFile({});
    std::printf("scan to award, %d runs: median to the server's commit %.0f ms (max %.0f), "
                "to the feedback panel %.0f ms (max %.0f); goal: commit median <= 120 ms, max <= 250 ms\n",
                int(toCommit.size()), median(toCommit),
                toCommit.isEmpty() ? 0 : *std::max_element(toCommit.begin(), toCommit.end()), median(toPanel),
                toPanel.isEmpty() ? 0 : *std::max_element(toPanel.begin(), toPanel.end()));
    return toCommit.isEmpty() ? 1 : 0;
}
