#include "api/Endpoints.h"

#include "api/Api.h"

#include <utility>

ServedEndpoint::ServedEndpoint(Endpoint e, Handler h, Access a)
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
    static const QList<ServedEndpoint> table = {
        {Version, api::version, Access::open()},
        {Login, api::login, Access::open()},
        {Logout, api::logout, Access::user()},
        {UserGems, api::userGems, Access::user()},
        {UserProfile, api::userProfile, Access::user()},
        {ChangePassword, api::changePassword, Access::user()},
        {TaskType, api::taskTypes, Access::user()},
        {Tasks, api::tasks, Access::user()},
        {GetPlanning, api::getPlanning, Access::user()},
        {AddPlanning, api::addPlanning, Access::user()},
        {CompletePlanning, api::completePlanning, Access::user()},
        {RewardPerPage, api::rewardRecords, Access::user()},
        {ProductType, api::productTypes, Access::user()},
        {Shop, api::shopList, Access::user()},
        {BuyItem, api::buyItem, Access::user()},
        {SchoolGrades, api::schoolGrades, Access::member()},
        {SchoolClassList, api::schoolClasses, Access::member()},
        {GemRanking, api::gemRanking, Access::user()},
        {TotalRanking, api::totalRanking, Access::user()},
        {SchoolGems, api::schoolGems, Access::member()},
        {AddKiosk, api::addKiosk, Access::staff()},
        {ScanKiosk, api::scanKiosk, Access::staff("teacher_user_id")},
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
