#pragma once
// Handlers of the app's API, one group per file.
#include "api/Protocol.h"

namespace api {
Reply version(Ctx&, const Fields&);
Reply login(Ctx&, const Fields&);
Reply logout(Ctx&, const Fields&);
Reply userGems(Ctx&, const Fields&);
Reply userProfile(Ctx&, const Fields&);
Reply changePassword(Ctx&, const Fields&);
Reply schoolGems(Ctx&, const Fields&);

Reply taskTypes(Ctx&, const Fields&);
Reply tasks(Ctx&, const Fields&);
Reply getPlanning(Ctx&, const Fields&);
Reply addPlanning(Ctx&, const Fields&);
Reply completePlanning(Ctx&, const Fields&);
Reply rewardRecords(Ctx&, const Fields&);

Reply productTypes(Ctx&, const Fields&);
Reply shopList(Ctx&, const Fields&);
Reply buyItem(Ctx&, const Fields&);

Reply schoolGrades(Ctx&, const Fields&);
Reply schoolClasses(Ctx&, const Fields&);
Reply gemRanking(Ctx&, const Fields&);
Reply totalRanking(Ctx&, const Fields&);

Reply addKiosk(Ctx&, const Fields&);
Reply scanKiosk(Ctx&, const Fields&);
} // namespace api
