#include "RA5_3_Mission_Batch_Reward.h"
#include "EndpointTable.h"

#include "Endpoints.h"
#include "Records.h"

qint32 RA5_3_Mission_Batch_Reward::level_num = 0;

QUrl RA5_3_Mission_Batch_Reward::pageAddress() {
    return webPageUrl(QLatin1String(webPagePath(WebPage::MissionBatch)),
                      {{QStringLiteral("sid"), user_info::school_id},
                       {QStringLiteral("tid"), Mission_settings::mission_id},
                       {QStringLiteral("uid"), user_info::user_id}});
}
