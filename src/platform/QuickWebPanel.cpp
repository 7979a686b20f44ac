#include "QuickWebPanel.h"

#include "AfterFrame.h"
#include "DeploymentSettings.h"
#include "WebPanelCerts.h"

#include "AppLog.h"
#include <QNetworkCookie>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QThreadPool>
#include <QTimer>

#ifdef Q_OS_ANDROID
#include <QtWebView/QtWebView>
#else
#include "WebEngineGlue.h"
#include <QCoreApplication>
#endif

#include <unistd.h>

namespace {
#ifdef Q_OS_ANDROID
const char* kViewQml = R"(
import QtQuick
import QtWebView
WebView {
    property QtObject bridge
    visible: false
    onLoadingChanged: function(r) {
        if (!bridge) return // its panel is gone
        if (r.status === WebView.LoadSucceededStatus) bridge.loaded(r.url, true)
        else if (r.status === WebView.LoadFailedStatus) bridge.loaded(r.url, false)
    }
})";
#else
const char* kViewQml = R"(
import QtQuick
import QtWebEngine
WebEngineView {
    property QtObject bridge
    visible: false
    // The view sits on the design canvas (1080 units wide); pages are laid out as on a phone
    // about 430 CSS pixels wide.
    zoomFactor: Math.max(1, width / 430)
    // A profile of its own, in memory only: every panel starts with an empty cache and no
    // cookies but the ones handed to it.
    profile: WebEngineProfile { offTheRecord: true; httpCacheType: WebEngineProfile.MemoryHttpCache }
    onCertificateError: function(error) { error.defer(); if (bridge) bridge.checkCertificate(error) }
    onLoadingChanged: function(r) {
        if (!bridge) return // its panel is gone
        if (r.status === WebEngineView.LoadSucceededStatus) bridge.loaded(r.url, true)
        else if (r.status === WebEngineView.LoadFailedStatus) bridge.loaded(r.url, false)
    }
})";
#endif
} // namespace

#ifndef Q_OS_ANDROID
namespace {
// Any program built with web panels gets the engine's process settings before its application
// object, as it did from the engine's own library when that was linked in; main still calls
// prepareProcess itself, which is then a repeat.
void prepareAtLoad() {
    if (!QCoreApplication::instance()) QuickWebPanel::prepareProcess();
}
} // namespace
Q_CONSTRUCTOR_FUNCTION(prepareAtLoad)
#endif

QuickWebPanel::QuickWebPanel(QObject* owner) : WebPanel(owner) {
    // A process that skipped the start-up call still gets the engine's settings before its
    // first view (they are read when the engine starts).
    prepareProcess();
    if (!WebPanelCerts::trustDeploymentCas(Deployment::current().ca_certificates) &&
        !Deployment::current().ca_certificates.isEmpty())
        qCWarning(lcPlatform) << "no CA certificates could be read for the web panel";
}

QuickWebPanel::~QuickWebPanel() {
    // The view belongs to the screen's items; the panel takes it along when it goes first.
    QQuickItem* view = view_;
    if (!view) return;
    view->setProperty("bridge", QVariant::fromValue<QObject*>(nullptr));
    QMetaObject::invokeMethod(view, "stop");
    view->setVisible(false);
    QQuickWindow* w = view->window();
    if (!w) {
        view->deleteLater();
        return;
    }
    // Closing the engine's view costs about as much as making one: it leaves the screen now and
    // goes once the next screen has put out its first frame (with the window at the latest).
    view->setParentItem(nullptr);
    view->setParent(w);
    connect(
        w, &QQuickWindow::frameSwapped, view, [view] { view->deleteLater(); }, Qt::QueuedConnection);
    QTimer::singleShot(kViewDelayMs * 30, view, &QObject::deleteLater); // a window that draws no more
}

#ifndef Q_OS_ANDROID
namespace {
constexpr char kQuietEngine[] = "--log-level=3";
bool& engineLogs() {
    static bool on = false;
    return on;
}
} // namespace
#endif

void QuickWebPanel::letEngineLog() {
#ifndef Q_OS_ANDROID
    engineLogs() = true;
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags.replace(kQuietEngine, "");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.simplified());
#endif
}

void QuickWebPanel::prepareProcess() {
#ifdef Q_OS_ANDROID
    QtWebView::initialize();
#else
    // Flags for the engine, read when it starts. As root it runs only without its sandbox; the
    // flag says so without the notice the engine writes when the environment asks. Its own log
    // goes to standard error, where it repeats what the panel handles itself (the school's CA,
    // checked in checkCertificate): only fatal errors, unless letEngineLog asked for more.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const auto add = [&flags](const QByteArray& flag, const QByteArray& name) {
        if (!flags.contains(name)) flags += ' ' + flag;
    };
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        add(QByteArrayLiteral("--no-sandbox"), QByteArrayLiteral("--no-sandbox"));
    if (!engineLogs()) add(QByteArray(kQuietEngine), QByteArrayLiteral("--log-level"));
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    // What the engine's own start-up call does, without loading the engine: a process-wide
    // OpenGL context its views share (Qt's GUI makes it when the application object is built,
    // when asked before), and Qt Quick on OpenGL unless another hardware interface was chosen.
    // The software renderer, when asked for (QT_QUICK_BACKEND), still wins.
    if (QCoreApplication::instance()) return; // too late for either; the engine will say so
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    const QSGRendererInterface::GraphicsApi api = QQuickWindow::graphicsApi();
    if (api != QSGRendererInterface::OpenGL && api != QSGRendererInterface::Vulkan &&
        api != QSGRendererInterface::Metal && api != QSGRendererInterface::Direct3D11)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
#endif
}

void QuickWebPanel::attach(QQuickItem* host) {
    WebPanel::attach(host);
    if (view_ || !host || waiting_) return;
    // The engine's view costs more than a frame to make, and its page comes later anyway: the
    // screen puts out its first frame without it, and the view follows a frame after that.
    waiting_ = true;
    frameConn_ = AfterFrame::schedule(host->window(), this, kViewDelayMs, [this] { makeView(); });
}

void QuickWebPanel::makeView() {
    waiting_ = false;
    disconnect(frameConn_);
    QQuickItem* host = host_;
    if (view_ || !host) return;
    QQmlEngine* engine = qmlEngine(host);
    if (!engine) {
        qCWarning(lcPlatform) << "web panel: the host element has no QML engine";
        return;
    }
#ifndef Q_OS_ANDROID
    // Before the view's engine starts: the module sees to what the engine needs first.
    if (!WebEngineGlue::calls()) return;
#endif
    QQmlComponent component(engine);
    component.setData(kViewQml, QUrl(QStringLiteral("qrc:/schoolgems/WebPanelView.qml")));
    QObject* made = component.beginCreate(engine->rootContext());
    auto* item = qobject_cast<QQuickItem*>(made);
    if (!item) {
        qCWarning(lcPlatform).noquote() << "web panel could not be made:" << component.errorString();
        delete made;
        return;
    }
    item->setProperty("bridge", QVariant::fromValue<QObject*>(this));
    item->setObjectName(QStringLiteral("webView"));
    item->setParentItem(host);
    item->setParent(host); // dies with the host, like the rest of the screen
    component.completeCreate();
    view_ = item;
    for (const Cookie& c : std::as_const(cookies_))
        pushCookie(c);
    place();
    if (!loads_.isEmpty()) view_->setProperty("url", loads_.last());
    view_->setVisible(shown_);
}

void QuickWebPanel::follow(QQuickItem* item) {
    WebPanel::follow(item);
    for (const auto& c : std::as_const(followConns_))
        disconnect(c);
    followConns_.clear();
    if (item) {
        for (auto signal :
             {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged, &QQuickItem::heightChanged})
            followConns_ << connect(item, signal, this, &QuickWebPanel::place);
        if (host_ && item != host_) {
            followConns_ << connect(host_, &QQuickItem::xChanged, this, &QuickWebPanel::place);
            followConns_ << connect(host_, &QQuickItem::yChanged, this, &QuickWebPanel::place);
        }
    }
    place();
}

void QuickWebPanel::place() {
    if (!view_ || !host_) return;
    QQuickItem* target = followed_ ? followed_.data() : host_.data();
    const QRectF r = target == host_ ? QRectF(0, 0, host_->width(), host_->height())
                                     : target->mapRectToItem(host_, QRectF(0, 0, target->width(), target->height()));
    view_->setPosition(r.topLeft());
    view_->setSize(r.size());
}

void QuickWebPanel::clearCache() {
    WebPanel::clearCache();
    // Nothing to do on the view: its profile is new and in memory, so its cache is empty.
    // (Clearing the engine's cache while a load starts would hold that load back.)
}

void QuickWebPanel::setCookie(const QUrl& url, const QString& name, const QString& value) {
    WebPanel::setCookie(url, name, value);
    if (view_) pushCookie(cookies_.last());
}

void QuickWebPanel::pushCookie(const Cookie& c) {
#ifndef Q_OS_ANDROID
    const WebEngineGlue::Calls* engine = WebEngineGlue::calls();
    auto* profile = view_->property("profile").value<QObject*>();
    if (!engine || !profile) return;
    QNetworkCookie cookie(c.name.toUtf8(), c.value.toUtf8());
    cookie.setDomain(c.url.host());
    cookie.setPath(QStringLiteral("/"));
    cookie.setSecure(c.url.scheme() == QLatin1String("https"));
    cookie.setHttpOnly(true);
    engine->setCookie(profile, cookie, c.url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery));
#else
    QMetaObject::invokeMethod(view_, "setCookie", Q_ARG(QString, c.url.host()), Q_ARG(QString, c.name),
                              Q_ARG(QString, c.value));
#endif
}

void QuickWebPanel::load(const QUrl& url) {
    WebPanel::load(url);
    if (view_) view_->setProperty("url", url);
}

void QuickWebPanel::show() {
    WebPanel::show();
    if (view_) view_->setVisible(true);
}

void QuickWebPanel::hide() {
    WebPanel::hide();
    if (view_) view_->setVisible(false);
}

QString QuickWebPanel::title() const {
    return view_ ? view_->property("title").toString() : QString();
}

void QuickWebPanel::loaded(const QUrl& url, bool ok) {
    qCDebug(lcPlatform) << "loaded" << ok << url.path();
    emit loadFinished(url, ok);
}

void QuickWebPanel::checkCertificate(const QVariant& error) {
#ifndef Q_OS_ANDROID
    const WebEngineGlue::Calls* engine = WebEngineGlue::calls();
    QUrl url;
    QList<QSslCertificate> chain;
    QString description;
    if (!engine || !engine->readCertificateError(error, &url, &chain, &description)) {
        qCWarning(lcPlatform) << "web panel: certificate error of an unknown kind";
        return; // deferred and never accepted: the page does not load
    }
    qCDebug(lcPlatform) << "certificate error" << description << "chain" << chain.size();
    // Verifying reads every system CA from disc, a tenth of a second and more: on a worker, so
    // the screen goes on drawing while the page waits for the answer. A panel gone meanwhile
    // answers nothing; its view goes with it.
    QPointer<QuickWebPanel> self(this);
    QThreadPool::globalInstance()->start([self, error, url, chain] {
        const QString why = WebPanelCerts::verifyChain(chain, url.host());
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, error, url, why] {
                if (self) self->answerCertificate(error, url, why);
            },
            Qt::QueuedConnection);
    });
#else
    Q_UNUSED(error);
#endif
}

void QuickWebPanel::answerCertificate(const QVariant& error, const QUrl& url, const QString& why) {
#ifndef Q_OS_ANDROID
    const WebEngineGlue::Calls* engine = WebEngineGlue::calls();
    if (!engine) return;
    if (why.isEmpty()) {
        engine->answerCertificateError(error, true);
        return;
    }
    qCWarning(lcPlatform).noquote() << "page refused, certificate:" << why;
    engine->answerCertificateError(error, false);
    emit certificateRefused(url, why);
#else
    Q_UNUSED(error);
    Q_UNUSED(url);
    Q_UNUSED(why);
#endif
}
