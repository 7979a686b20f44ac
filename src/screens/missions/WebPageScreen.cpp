#include "WebPageScreen.h"

#include "Language.h"
#include "Reachability.h"
#include "ScreenOpening.h"
#include "Transport.h"
#include "WebPanel.h"

#include "AppLog.h"

#include <QDebug>
#include <QKeyEvent>
#include <QNetworkCookie>
#include <QWindow>

namespace {
// About one frame; the check is a few property reads.
constexpr int kFrameMs = 16;
} // namespace

WebPageScreen::~WebPageScreen() {
    if (window_) window_->removeEventFilter(this);
}

void WebPageScreen::findElements() {
    web_box = find(QStringLiteral("web_box"));
    DateBox = find(QStringLiteral("DateBox"));
    Left_meun = find(QStringLiteral("Left_meun"));
    myUITransform = find(QStringLiteral("myUITransform"));
    frame_.setInterval(kFrameMs);
    connect(&frame_, &QTimer::timeout, this, &WebPageScreen::frame);
    frame_.start();
}

bool WebPageScreen::showOfflineIfNeeded() {
    if (Reachability::current().reachable()) return false;
    DateBox.find(QStringLiteral("DateBox_Text")).setText(Language::text(QStringLiteral("msg01_1")));
    DateBox.setVisible(true);
    return true;
}

void WebPageScreen::openPage(const QUrl& url) {
    webView = WebPanel::create(this);
    webView->attach(web_box);
    webView->follow(myUITransform);
    webView->setBackKeyHandling(false);
    qCDebug(lcScreens).noquote() << screenName() << "page" << url.toString();
    webView->clearCache();
    // The staff pages know the user by the session the login opened, not by the address.
    for (const QNetworkCookie& c : Transport::instance()->cookiesFor(url))
        webView->setCookie(url, QString::fromUtf8(c.name()), QString::fromUtf8(c.value()));
    webView->load(url);
    webView->show();
}

bool WebPageScreen::dialogShown() const {
    for (const UiElement& c : find(QStringLiteral("Background")).children())
        if (c.name().startsWith(QLatin1String("MessageBox")) && c.isShown()) return true;
    return false;
}

void WebPageScreen::frame() {
    if (!window_) {
        // The window is known once the screen is on it; the back key arrives there.
        if (QWindow* window = root().window()) {
            window_ = window;
            window_->installEventFilter(this);
        }
    }
    if (std::exchange(backPressed_, false)) {
        ScreenOpening::openHome();
        return;
    }
    const bool menuOpen = Left_meun && Left_meun.property("visible").toBool();
    web_box.setVisible(!menuOpen && !dialogShown());
}

bool WebPageScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Back) {
        backPressed_ = true;
        return true;
    }
    return ScreenScript::eventFilter(watched, event);
}

void WebPageScreen::Back_btn() {
    ScreenOpening::openHome();
}
void WebPageScreen::Home_btn() {
    ScreenOpening::openHome();
}
void WebPageScreen::meun_btn() {
    web_box.setVisible(false);
}
