#pragma once
// A web page shown inside a screen. The screen attaches the panel to a host element, lets it
// follow a layout rectangle, then loads an address. Without a view behind it (the base class,
// which tests use) the panel only keeps what it was asked to do.

#include "UiElement.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QUrl>

#include <functional>

class WebPanel : public QObject {
    Q_OBJECT

  public:
    struct Cookie {
        QUrl url;
        QString name;
        QString value;
    };

    using QObject::QObject;

    // Puts the panel under `host`; it is removed with the host or with the panel.
    virtual void attach(QQuickItem* host);
    // The panel takes the place and size of `item` (the element of the layout rectangle).
    virtual void follow(QQuickItem* item);
    // The same for a screen's elements.
    void attach(const UiElement& host) { attach(host.item()); }
    void follow(const UiElement& element) { follow(element.item()); }
    // Whether the panel itself answers the device's back key (history back); screens turn it off.
    virtual void setBackKeyHandling(bool on) { backKey_ = on; }
    virtual void clearCache() { ++cacheClears_; }
    // Handed to the page's cookie store before the next load.
    virtual void setCookie(const QUrl& url, const QString& name, const QString& value);
    virtual void load(const QUrl& url);
    // Shown at once, no fade or slide.
    virtual void show() { shown_ = true; }
    virtual void hide() { shown_ = false; }

    QQuickItem* host() const { return host_; }
    QQuickItem* followed() const { return followed_; }
    bool backKeyHandling() const { return backKey_; }
    int cacheClears() const { return cacheClears_; }
    const QList<Cookie>& cookies() const { return cookies_; }
    QList<QUrl> loads() const { return loads_; }
    QUrl url() const { return loads_.isEmpty() ? QUrl() : loads_.last(); }
    bool isShown() const { return shown_; }
    // The page's title once the view has one; empty without a view.
    virtual QString title() const { return {}; }

    // A new panel owned by `owner`: the platform's view unless a test installed a maker.
    static WebPanel* create(QObject* owner);
    using Maker = std::function<WebPanel*(QObject* owner)>;
    static void installMaker(Maker make); // empty: back to the platform's view

  signals:
    void loadFinished(const QUrl& url, bool ok);
    // A page whose certificate chain did not verify against the trusted CAs was refused.
    void certificateRefused(const QUrl& url, const QString& reason);

  protected:
    QPointer<QQuickItem> host_;
    QPointer<QQuickItem> followed_;
    bool backKey_ = true;
    bool shown_ = false;
    int cacheClears_ = 0;
    QList<Cookie> cookies_;
    QList<QUrl> loads_;
};
