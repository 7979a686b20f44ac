#include "RA4_Plan.h"

#include "Endpoints.h"
#include "Records.h"
#include "ScreenOpening.h"

QUrl RA4_Plan::address() {
    return webPageUrl(QStringLiteral("/Plan/index.php"), {{QStringLiteral("id"), user_info::school_id}});
}

void RA4_Plan::opening() {
    findElements();
    ScreenOpening::checkVersion(this);
    ScreenOpening::applyTallScreenOffsets(this);
    if (showOfflineIfNeeded()) return;
    if (!ScreenOpening::requireSignedIn()) return;
    openPage(address());
}
