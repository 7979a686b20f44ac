#include "RAA4_Reward_Batch.h"
#include "EndpointTable.h"

#include "AppLog.h"
#include "Endpoints.h"
#include "Language.h"
#include "Navigator.h"
#include "Reachability.h"
#include "Records.h"
#include "ScreenOpening.h"
#include "Transport.h"
#include "WebPanel.h"

QUrl RAA4_Reward_Batch::pageUrl(const QString& rewardId) {
    QueryItems query{{QStringLiteral("code"), user_info::user_id}};
    if (!rewardId.isEmpty()) query.append({QStringLiteral("id"), rewardId});
    return webPageUrl(QString::fromStdString(rewardPagePath(App_Info::app_code.toStdString())), query);
}

void RAA4_Reward_Batch::opening() {
    web_box = find(QStringLiteral("web_box"));
    myUITransform = find(QStringLiteral("myUITransform"));
    DateBox = find(QStringLiteral("DateBox"));
    Left_meun = find(QStringLiteral("Top_meun/Left_meun"));
    Left_meun.onShownChanged(this, [this] { followMenu(); });

    ScreenOpening::checkVersion(this);
    ScreenOpening::applyTallScreenOffsets(this);
    if (!Reachability::current().reachable()) {
        // The page is not loaded, so a held code stays for the next opening.
        DateBox.setText(Language::text(QStringLiteral("msg01_1")));
        DateBox.setVisible(true);
        return;
    }
    if (!user_info::signedIn()) return;

    qCDebug(lcScreens).noquote() << "reward page for staff" << user_info::user_id;
    webView = WebPanel::create(this);
    webView->attach(web_box);
    webView->follow(myUITransform);
    webView->setBackKeyHandling(false);
    const QUrl url = pageUrl(Reward_settings::reward_id);
    // Cleared once the address holds it: Back then leads to the reward choice, not the scanner.
    Reward_settings::reward_id.clear();
    webView->clearCache();
    // The page is the server's and wants the sign-in session the app already holds.
    if (Transport* transport = Transport::instance())
        for (const QNetworkCookie& c : transport->cookiesFor(url))
            webView->setCookie(url, QString::fromUtf8(c.name()), QString::fromUtf8(c.value()));
    webView->load(url);
    webView->show();
    followMenu();
}

void RAA4_Reward_Batch::followMenu() {
    // The page is a native view drawn above the screen, so it steps aside for the side menu.
    web_box.setVisible(!Left_meun.isShown());
}

void RAA4_Reward_Batch::Back_btn() {
    Navigator::open(Reward_settings::reward_id.isEmpty() ? QStringLiteral("RAA2_Select_Reward")
                                                         : QStringLiteral("RAA3_Reward_QR"));
}

void RAA4_Reward_Batch::Home_btn() {
    ScreenOpening::openHome();
}

void RAA4_Reward_Batch::meun_btn() {
    web_box.setVisible(false);
}

void RAA4_Reward_Batch::BackKey() {
    ScreenOpening::openHome();
}
