#include "Endpoints.h"

#include "DeploymentSettings.h"

#include <QByteArray>

namespace {
using enum Endpoint;
constexpr Scheme P = Scheme::Plain;
constexpr Scheme S = Scheme::Secured;
constexpr BodyKind SF = BodyKind::Sealed;
constexpr AnswerKind SA = AnswerKind::Sealed;
constexpr AnswerKind PA = AnswerKind::Plain;

const QList<EndpointInfo> kTable = {
    {Version, "/api/version/getVersion", P, SF, PA, false},
    {Login, "/api/login", P, SF, SA, false},
    {Logout, "/api/logout", P, SF, SA, false},
    {UserGems, "/api/userProfile/UserGems", S, SF, SA, true},
    {UserProfile, "/api/userProfile", P, SF, SA, true},
    {ChangePassword, "/api/userProfile/changeUserPassword", P, SF, SA, true},
    {TaskType, "/api/tasks/getTaskType", P, SF, SA, false},
    {Tasks, "/api/tasks", P, SF, SA, true},
    {GetPlanning, "/api/planning/getPlanning", P, SF, PA, true},
    {AddPlanning, "/api/planning/AddPlanning", P, SF, PA, false},
    {CompletePlanning, "/api/planning/CompletePlanning", P, SF, PA, false},
    {RewardPerPage, "/api/rewardRecording/perPage", P, SF, PA, true},
    {ProductType, "/api/shop/getProductType", P, SF, SA, true},
    {Shop, "/api/shop", P, SF, SA, true},
    {BuyItem, "/api/shop/buyItem", P, SF, SA, true},
    {SchoolGrades, "/api/school/schoolGrades", S, BodyKind::None, PA, true},
    {SchoolClassList, "/api/school/schoolClassList", S, BodyKind::Open, PA, false},
    {GemRanking, "/api/rankings/gemRankingAllStudents", S, SF, SA, true},
    {TotalRanking, "/api/rankings/getTotalRankAllStudents", P, SF, SA, true},
    {SchoolGems, "/api/school/schoolGems", P, SF, SA, true},
    {AddKiosk, "/api/kiosk/addKiosk", P, SF, SA, false},
    {ScanKiosk, "/api/kiosk/scanKiosk", P, SF, SA, false},
    {Relay, "", Scheme::Relay, SF, SA, false},
};

QString withoutTrailingSlash(QString base) {
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return base;
}
} // namespace

const QList<EndpointInfo>& allEndpoints() { return kTable; }

const EndpointInfo& endpointInfo(Endpoint e) {
    for (const auto& info : kTable)
        if (info.endpoint == e) return info;
    Q_UNREACHABLE(); // every enumerator has a row; the endpoint test checks it
}

QUrl endpointUrl(Endpoint e) {
    const EndpointInfo& info = endpointInfo(e);
    const DeploymentSettings& d = Deployment::current();
    switch (info.scheme) {
    case Scheme::Relay: return QUrl(d.relay_endpoint);
    case Scheme::Secured: return QUrl(withoutTrailingSlash(d.server_base_secured) + QLatin1String(info.path));
    case Scheme::Plain: break;
    }
    return QUrl(withoutTrailingSlash(d.server_base_plain) + QLatin1String(info.path));
}

QUrl webUrl(const QString& path) {
    return QUrl(withoutTrailingSlash(Deployment::current().web_base) + path, QUrl::TolerantMode);
}

QUrl webPageUrl(const QString& path, const QueryItems& query) {
    QUrl url = webUrl(path);
    QByteArray q;
    for (const auto& [name, value] : query) {
        if (!q.isEmpty()) q.append('&');
        q.append(QUrl::toPercentEncoding(name));
        q.append('=');
        q.append(QUrl::toPercentEncoding(value));
    }
    // StrictMode keeps our escapes exactly as written.
    if (!q.isEmpty()) url.setQuery(QString::fromLatin1(q), QUrl::StrictMode);
    return url;
}
