#include "RA5_2_Mission_Reward.h"
#include "EndpointTable.h"

#include "Endpoints.h"
#include "Records.h"

qint32 RA5_2_Mission_Reward::level_num = 0;

QUrl RA5_2_Mission_Reward::pageAddress() {
    return webPageUrl(QLatin1String(webPagePath(WebPage::Mission)),
                      {{QStringLiteral("sid"), user_info::school_id},
                       {QStringLiteral("tid"), Mission_settings::mission_id},
                       {QStringLiteral("uid"), user_info::user_id},
                       {QStringLiteral("level"), QString::number(level_num)}});
}
