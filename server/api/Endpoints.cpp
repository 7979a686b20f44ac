#include "api/Endpoints.h"

#include "api/Api.h"

const QList<Endpoint>& endpoints() {
    using enum Scheme;
    using api::reads, api::writes;
    static const QList<Endpoint> table = {
        {"/api/version/getVersion", Plain, Body::Sealed, Answer::Plain, api::version, Access::open()},
        {"/api/login", Plain, Body::Sealed, Answer::Sealed, api::login, Access::open()},
        {"/api/logout", Plain, Body::Sealed, Answer::Sealed, api::logout, Access::user()},
        {"/api/userProfile/UserGems", Secured, Body::Sealed, Answer::Sealed, api::userGems, reads(Access::user())},
        {"/api/userProfile", Plain, Body::Sealed, Answer::Sealed, api::userProfile, reads(Access::user())},
        {"/api/userProfile/changeUserPassword", Plain, Body::Sealed, Answer::Sealed, api::changePassword, writes(Access::user())},
        {"/api/tasks/getTaskType", Plain, Body::Sealed, Answer::Sealed, api::taskTypes, reads(Access::user())},
        {"/api/tasks", Plain, Body::Sealed, Answer::Sealed, api::tasks, reads(Access::user())},
        {"/api/planning/getPlanning", Plain, Body::Sealed, Answer::Plain, api::getPlanning, reads(Access::user(), Role::Any, api::planningRefused)},
        {"/api/planning/AddPlanning", Plain, Body::Sealed, Answer::Plain, api::addPlanning, writes(Access::user())},
        {"/api/planning/CompletePlanning", Plain, Body::Sealed, Answer::Plain, api::completePlanning, writes(Access::user())},
        {"/api/rewardRecording/perPage", Plain, Body::Sealed, Answer::Plain, api::rewardRecords, reads(Access::user())},
        {"/api/shop/getProductType", Plain, Body::Sealed, Answer::Sealed, api::productTypes, reads(Access::user())},
        {"/api/shop", Plain, Body::Sealed, Answer::Sealed, api::shopList, reads(Access::user())},
        {"/api/shop/buyItem", Plain, Body::Sealed, Answer::Sealed, api::buyItem, writes(Access::user(), Role::Student, api::buyRefused)},
        {"/api/school/schoolGrades", Secured, Body::None, Answer::Plain, api::schoolGrades, Access::member()},
        {"/api/school/schoolClassList", Secured, Body::Open, Answer::Plain, api::schoolClasses, Access::member()},
        {"/api/rankings/gemRankingAllStudents", Secured, Body::Sealed, Answer::Sealed, api::gemRanking, reads(Access::user())},
        {"/api/rankings/getTotalRankAllStudents", Plain, Body::Sealed, Answer::Sealed, api::totalRanking, reads(Access::user())},
        {"/api/school/schoolGems", Plain, Body::Sealed, Answer::Sealed, api::schoolGems, Access::member()},
        {"/api/kiosk/addKiosk", Plain, Body::Sealed, Answer::Sealed, api::addKiosk, writes(Access::staff(), Role::Staff)},
        {"/api/kiosk/scanKiosk", Plain, Body::Sealed, Answer::Sealed, api::scanKiosk, writes(Access::staff("teacher_user_id"), Role::Staff, api::kioskRefused)},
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
