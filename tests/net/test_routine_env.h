#pragma once
// What the request routine's tests share: a dialog stand-in that records what it is asked to
// show, a loopback server per test, and a routine for an endpoint with a small form.

#include "EndpointTable.h"
#include "LoopbackServer.h"
#include "Offline.h"
#include "TaskWait.h"

#include "Language.h"
#include "Records.h"
#include "Routine.h"

#include <QCoroTimer>
#include <QtTest>

#include <chrono>
#include <memory>

class FakeUi : public RoutineUi {
  public:
    QStringList events;
    std::function<void()> whileClosing; // runs as the overlay starts closing

    void openOverlay(QObject*) override { events << "open"; }
    QCoro::Task<> closeOverlay(QObject*, double seconds) override {
        events << QStringLiteral("close %1").arg(seconds);
        if (whileClosing) whileClosing();
        co_await QCoro::sleepFor(std::chrono::milliseconds(int(seconds * 1000)));
        events << "closed";
    }
    void showMessage(QObject*, const QString& text) override { events << "dialog: " + text; }
};

inline const QString kAnswer = QStringLiteral(R"({"success":true,"result":{"name":"Chan Tai Man"},"reason":""})");

// Not a test class itself: the tests derive from it and call these from their own slots.
class RoutineTestBase : public QObject {
  protected:
    std::unique_ptr<LoopbackServer> server;
    FakeUi ui;

    RoutineSpec req(Endpoint e) {
        RoutineSpec s{e};
        CatForm form("msg");
        form.AddField("school_id", user_info::school_id);
        form.AddField("user_id", "17");
        s.form = form;
        s.onFailureText = [this](const QString& t) { ui.events << "panel: " + t; };
        s.onAnswer = [this](const JsonNode& env, const QString&) {
            ui.events << "answer: " + env["result"]["name"].asText();
        };
        s.onUnreadable = [this] { ui.events << "unreadable"; };
        return s;
    }
    static void startLanguage() {
        RA0_Language::open();
        App_Info::Language_code = QStringLiteral("En");
    }
    void startServer() {
        server = std::make_unique<LoopbackServer>();
        QVERIFY2(server->error().isEmpty(), qPrintable(server->error()));
        server->installDeployment(true);
        ui.events.clear();
        ui.whileClosing = {};
        RoutineUi::install(&ui);
    }
    void stopServer() {
        RoutineUi::install(nullptr);
        server.reset();
    }
};
