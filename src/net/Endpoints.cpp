#include "Endpoints.h"

#include "DeploymentSettings.h"

#include <QByteArray>

namespace {
QString withoutTrailingSlash(QString base) {
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}
} // namespace

bool endpointOverlay(Endpoint e) {
    using enum Endpoint;
    switch (e) {
    case UserGems:
    case UserProfile:
    case ChangePassword:
    case Tasks:
    case GetPlanning:
    case RewardPerPage:
    case ProductType:
    case Shop:
    case BuyItem:
    case SchoolGrades:
    case GemRanking:
    case TotalRanking:
    case SchoolGems:
        return true;
    default:
        return false;
    }
}

QUrl endpointUrl(Endpoint e) {
    const EndpointInfo& info = endpointInfo(e);
    const DeploymentSettings& d = Deployment::current();
    switch (info.scheme) {
    case Scheme::Relay:
        return QUrl(d.relay_endpoint);
    case Scheme::Secured:
        return QUrl(withoutTrailingSlash(d.server_base_secured) + QLatin1String(info.path));
    case Scheme::Plain:
        break;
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
