// The web panel on the platform's real view, offscreen: a page under a trusted CA loads, one
// under a CA the deployment does not name is refused, cookies and the follow rectangle reach
// the view. The certificate rule itself is checked on its own first.

#include "../server/ServerFixture.h"
#include "QuickWebPanel.h"
#include "TestCertificates.h"
#include "WebPanelCerts.h"

#include "DeploymentSettings.h"
#include "Endpoints.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {
const char* kWindow = R"(
import QtQuick
import QtQuick.Window
Window {
    width: 540; height: 960; visible: true
    Item { objectName: "web_box"; anchors.fill: parent
        Item { objectName: "area"; x: 20; y: 100; width: 500; height: 700 }
    }
})";

QList<QSslCertificate> testServerChain() {
    return QSslCertificate::fromPath(TestCertificates::get().serverCert, QSsl::Pem);
}
} // namespace

class TestWebPanel : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY2(TestCertificates::get().error.isEmpty(), qPrintable(TestCertificates::get().error));
        QVERIFY(server.start());
    }

    // Runs before any CA is trusted: the process-wide trust only ever grows.
    void chainUnderUnknownCaIsRefused() {
        QVERIFY(!WebPanelCerts::verifyChain(testServerChain(), QStringLiteral("127.0.0.1")).isEmpty());
        QVERIFY(!WebPanelCerts::verifyChain({}, QStringLiteral("127.0.0.1")).isEmpty());
    }

    void chainVerifiesForItsHostOnly_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("loopback address") << "127.0.0.1" << true;
        QTest::newRow("localhost") << "localhost" << true;
        QTest::newRow("other host") << "school.example" << false;
        QTest::newRow("no host") << "" << false;
    }
    void chainVerifiesForItsHostOnly() {
        QFETCH(QString, host);
        QFETCH(bool, accepted);
        QVERIFY(WebPanelCerts::trustDeploymentCas(TestCertificates::get().caPem));
        QCOMPARE(WebPanelCerts::verifyChain(testServerChain(), host).isEmpty(), accepted);
    }

    // The reference server's CA is not the test CA: the engine reports the error and the panel
    // refuses it, so the page never arrives.
    void pageUnderAnotherCaIsRefused() {
        DeploymentSettings d = server.clientSettings();
        d.ca_certificates = TestCertificates::get().caPem;
        Deployment::install(d);
        auto [engine, host] = window();
        QVERIFY(host);
        QuickWebPanel panel(nullptr);
        QSignalSpy refused(&panel, &WebPanel::certificateRefused);
        panel.attach(host);
        panel.load(webPageUrl(QStringLiteral("/Plan/index.php"), {{QStringLiteral("id"), server.school()}}));
        panel.show();
        QVERIFY(refused.wait(30000));
        QCOMPARE(refused.first().at(0).toUrl().host(), QStringLiteral("127.0.0.1"));
        QVERIFY(!panel.title().contains(QStringLiteral("School plan")));
    }

    void pageUnderTheDeploymentCaLoads() {
        Deployment::install(server.clientSettings());
        auto [engine, host] = window();
        QVERIFY(host);
        auto owned = std::make_unique<QuickWebPanel>(nullptr);
        QuickWebPanel& panel = *owned;
        QSignalSpy finished(&panel, &WebPanel::loadFinished);
        panel.attach(host);
        panel.follow(host->findChild<QQuickItem*>(QStringLiteral("area")));
        panel.setBackKeyHandling(false);
        // The plan page wants a member of the school signed in: a demo student's session.
        const QString token = server.server->openSessionFor(QStringLiteral("30001"));
        panel.setCookie(QUrl(server.clientSettings().web_base), QStringLiteral("sg_session"), token);
        panel.clearCache();
        const QUrl url = webPageUrl(QStringLiteral("/Plan/index.php"), {{QStringLiteral("id"), server.school()}});
        panel.load(url);
        panel.show();
        // The view is made after the window's next frame, with everything asked of it so far.
        QVERIFY(!host->findChild<QQuickItem*>(QStringLiteral("webView")));
        QTRY_VERIFY_WITH_TIMEOUT(panel.title().contains(QStringLiteral("School plan")), 30000);
        // The title can come a moment before the load reports its end.
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 30000);
        QCOMPARE(finished.last().at(1).toBool(), true);
        auto* view = host->findChild<QQuickItem*>(QStringLiteral("webView"));
        QVERIFY(view);
        QVERIFY(view->isVisible());
        // Follows the area, not the whole host.
        QCOMPARE(view->position(), QPointF(20, 100));
        QCOMPARE(view->size(), QSizeF(500, 700));
        QCOMPARE(panel.url(), url);
        QCOMPARE(panel.cookies().size(), 1);
        QVERIFY(!panel.backKeyHandling());

        // Closed with its screen: out of the host at once, destroyed after the next frame.
        QPointer<QQuickItem> gone = view;
        owned.reset();
        QVERIFY(gone && !gone->parentItem() && !gone->isVisible());
        QTRY_VERIFY(gone.isNull());
    }

  private:
    std::pair<std::unique_ptr<QQmlApplicationEngine>, QQuickItem*> window() {
        auto engine = std::make_unique<QQmlApplicationEngine>();
        engine->loadData(kWindow);
        auto* w =
            engine->rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine->rootObjects().first());
        QQuickItem* host = w ? w->findChild<QQuickItem*>(QStringLiteral("web_box")) : nullptr;
        return {std::move(engine), host};
    }

    ServerFixture server;
};

int main(int argc, char** argv) {
    QuickWebPanel::prepareProcess();
    QGuiApplication app(argc, argv);
    TestWebPanel t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_missions_webpanel.moc"
