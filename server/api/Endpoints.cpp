#include "api/Endpoints.h"

#include "api/Api.h"

#include <utility>

ServedEndpoint::ServedEndpoint(Endpoint e, api::Handler h, api::Rule a)
    : endpoint(e), handler(h), access(std::move(a)) {
    const EndpointInfo& info = endpointInfo(e);
    path = info.path;
    scheme = info.scheme;
    body = info.body;
    answer = info.answer;
    formName = info.formName;
}

const QList<ServedEndpoint>& endpoints() {
    using enum Endpoint;
    using api::reads, api::writes;
    static const QList<ServedEndpoint> table = {
        {Version, api::version, Access::open()},
        {Login, api::login, Access::open()},
        {Logout, api::logout, Access::user()},
        {UserGems, api::userGems, reads(Access::user())},
        {UserProfile, api::userProfile, reads(Access::user())},
        {ChangePassword, api::changePassword, writes(Access::user())},
        {TaskType, api::taskTypes, reads(Access::user())},
        {Tasks, api::tasks, reads(Access::user())},
        {GetPlanning, api::getPlanning, reads(Access::user(), Role::Any, api::planningRefused)},
        {AddPlanning, api::addPlanning, writes(Access::user())},
        {CompletePlanning, api::completePlanning, writes(Access::user())},
        {RewardPerPage, api::rewardRecords, reads(Access::user())},
        {ProductType, api::productTypes, reads(Access::user())},
        {Shop, api::shopList, reads(Access::user())},
        {BuyItem, api::buyItem, writes(Access::user(), Role::Student, api::buyRefused)},
        {SchoolGrades, api::schoolGrades, Access::member()},
        {SchoolClassList, api::schoolClasses, Access::member()},
        {GemRanking, api::gemRanking, reads(Access::user())},
        {TotalRanking, api::totalRanking, reads(Access::user())},
        {SchoolGems, api::schoolGems, Access::member()},
        {AddKiosk, api::addKiosk, writes(Access::staff(), Role::Staff)},
        {ScanKiosk, api::scanKiosk, writes(Access::staff("teacher_user_id"), Role::Staff, api::kioskRefused)},
    };
    return table;
}

const ServedEndpoint* endpointByTarget(const QString& target) {
    if (target.isEmpty()) return nullptr;
    for (const ServedEndpoint& e : endpoints()) {
        const QString path = QString::fromLatin1(e.path);
        if (path.mid(path.lastIndexOf(QLatin1Char('/')) + 1) == target) return &e;
    }
    return nullptr;
}
