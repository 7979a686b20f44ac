#include "RA4_Plan.h"
#include "EndpointTable.h"

#include "Endpoints.h"
#include "Records.h"
#include "ScreenOpening.h"

QUrl RA4_Plan::address() {
    return webPageUrl(QLatin1String(webPagePath(WebPage::Plan)), {{QStringLiteral("id"), user_info::school_id}});
}

void RA4_Plan::opening() {
    findElements();
    ScreenOpening::checkVersion(this);
    ScreenOpening::applyTallScreenOffsets(this);
    if (showOfflineIfNeeded()) return;
    if (!ScreenOpening::requireSignedIn()) return;
    openPage(address());
}
