#include "WebPanel.h"

#include "QuickWebPanel.h"

namespace {
WebPanel::Maker& maker() {
    static WebPanel::Maker m;
    return m;
}
} // namespace

void WebPanel::attach(QQuickItem* host) {
    host_ = host;
}
void WebPanel::follow(QQuickItem* item) {
    followed_ = item;
}

void WebPanel::setCookie(const QUrl& url, const QString& name, const QString& value) {
    cookies_.append({url, name, value});
}

void WebPanel::load(const QUrl& url) {
    loads_.append(url);
}

WebPanel* WebPanel::create(QObject* owner) {
    if (maker()) return maker()(owner);
    return new QuickWebPanel(owner);
}

void WebPanel::installMaker(Maker make) {
    maker() = std::move(make);
}
