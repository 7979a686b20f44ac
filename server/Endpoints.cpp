#include "Endpoints.h"

#include "Api.h"

const QList<Endpoint>& endpoints() {
    using enum Scheme;
    static const QList<Endpoint> table = {
        {"/api/version/getVersion", Plain, Body::Sealed, Answer::Plain, api::version},
        {"/api/login", Plain, Body::Sealed, Answer::Sealed, api::login},
        {"/api/userProfile/UserGems", Secured, Body::Sealed, Answer::Sealed, api::userGems},
        {"/api/userProfile", Plain, Body::Sealed, Answer::Sealed, api::userProfile},
        {"/api/userProfile/changeUserPassword", Plain, Body::Sealed, Answer::Sealed, api::changePassword},
        {"/api/tasks/getTaskType", Plain, Body::Sealed, Answer::Sealed, api::taskTypes},
        {"/api/tasks", Plain, Body::Sealed, Answer::Sealed, api::tasks},
        {"/api/planning/getPlanning", Plain, Body::Sealed, Answer::Plain, api::getPlanning},
        {"/api/planning/AddPlanning", Plain, Body::Sealed, Answer::Plain, api::addPlanning},
        {"/api/planning/CompletePlanning", Plain, Body::Sealed, Answer::Plain, api::completePlanning},
        {"/api/rewardRecording/perPage", Plain, Body::Sealed, Answer::Plain, api::rewardRecords},
        {"/api/shop/getProductType", Plain, Body::Sealed, Answer::Sealed, api::productTypes},
        {"/api/shop", Plain, Body::Sealed, Answer::Sealed, api::shopList},
        {"/api/shop/buyItem", Plain, Body::Sealed, Answer::Sealed, api::buyItem},
        {"/api/school/schoolGrades", Secured, Body::None, Answer::Plain, api::schoolGrades},
        {"/api/school/schoolClassList", Secured, Body::Open, Answer::Plain, api::schoolClasses},
        {"/api/rankings/gemRankingAllStudents", Secured, Body::Sealed, Answer::Sealed, api::gemRanking},
        {"/api/rankings/getTotalRankAllStudents", Plain, Body::Sealed, Answer::Sealed, api::totalRanking},
        {"/api/school/schoolGems", Plain, Body::Sealed, Answer::Sealed, api::schoolGems},
        {"/api/kiosk/addKiosk", Plain, Body::Sealed, Answer::Sealed, api::addKiosk},
        {"/api/kiosk/scanKiosk", Plain, Body::Sealed, Answer::Sealed, api::scanKiosk},
    };
    return table;
}

const Endpoint* endpointByTarget(const QString& target) {
    if (target.isEmpty()) return nullptr;
    for (const Endpoint& e : endpoints()) {
        const QString path = QString::fromLatin1(e.path);
        if (path.mid(path.lastIndexOf(QLatin1Char('/')) + 1) == target) return &e;
    }
    return nullptr;
}
