#pragma once
// The platform's web view behind WebPanel. On the desktop it is Qt WebEngine's view, whose
// certificate errors are decided here against the deployment's CAs (never switched off); on
// Android it is the system web view, which trusts the deployment CA through the app's network
// security configuration.

#include "WebPanel.h"

#include <QMetaObject>
#include <QVariant>

class QuickWebPanel : public WebPanel {
    Q_OBJECT

  public:
    explicit QuickWebPanel(QObject* owner);
    ~QuickWebPanel() override;

    void attach(QQuickItem* host) override;
    void follow(QQuickItem* item) override;
    void clearCache() override;
    void setCookie(const QUrl& url, const QString& name, const QString& value) override;
    void load(const QUrl& url) override;
    void show() override;
    void hide() override;
    QString title() const override;

    // Called by the view's design.
    Q_INVOKABLE void checkCertificate(const QVariant& error);
    Q_INVOKABLE void loaded(const QUrl& url, bool ok);

    // Before the QGuiApplication: the engine's sandbox cannot run as root, and only then is
    // it switched off; the engine's own log is kept to fatal errors; the OpenGL sharing the
    // engine's views need is asked for. Loads nothing of the engine (the first panel does).
    static void prepareProcess();
    // Lets the engine write its own log (warnings and errors) to standard error, as --verbose
    // asks; before the first panel. Otherwise it writes only fatal errors.
    static void letEngineLog();

    // How long after the host's next frame the view is made.
    static constexpr int kViewDelayMs = 16;

  private:
    void makeView();
    void answerCertificate(const QVariant& error, const QUrl& url, const QString& why);
    void place();
    void pushCookie(const Cookie& c);

    QPointer<QQuickItem> view_;
    QList<QMetaObject::Connection> followConns_;
    QMetaObject::Connection frameConn_;
    bool waiting_ = false;
};
