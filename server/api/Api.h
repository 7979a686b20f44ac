#pragma once
// Handlers of the app's API, one group per file. A handler given a User is handed the user its
// endpoint's rule names (api/Rule.h), already checked for the session and the role.
#include "api/Protocol.h"

struct ServedEndpoint;
struct User;

namespace api {
// The endpoint's handler, with the user its rule names; after the session check.
Reply run(const ServedEndpoint& e, Ctx& c, const Fields& f);

Reply version(Ctx&, const Fields&);
Reply login(Ctx&, const Fields&);
Reply logout(Ctx&, const Fields&);
Reply userGems(Ctx&, const Fields&, const User&);
Reply userProfile(Ctx&, const Fields&, const User&);
Reply changePassword(Ctx&, const Fields&, const User&);
Reply schoolGems(Ctx&, const Fields&);

Reply taskTypes(Ctx&, const Fields&, const User&);
Reply tasks(Ctx&, const Fields&, const User&);
Reply getPlanning(Ctx&, const Fields&, const User&);
Reply planningRefused(const Fields&);
Reply addPlanning(Ctx&, const Fields&, const User&);
Reply completePlanning(Ctx&, const Fields&, const User&);
Reply rewardRecords(Ctx&, const Fields&, const User&);

Reply productTypes(Ctx&, const Fields&, const User&);
Reply shopList(Ctx&, const Fields&, const User&);
Reply buyItem(Ctx&, const Fields&, const User&);
Reply buyRefused(const Fields&);

Reply schoolGrades(Ctx&, const Fields&);
Reply schoolClasses(Ctx&, const Fields&);
Reply gemRanking(Ctx&, const Fields&, const User&);
Reply totalRanking(Ctx&, const Fields&, const User&);

Reply addKiosk(Ctx&, const Fields&, const User&);
Reply scanKiosk(Ctx&, const Fields&, const User&);
Reply kioskRefused(const Fields&);
} // namespace api
