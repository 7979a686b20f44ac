#pragma once
// Every server address the app talks to, in one table: routines name an endpoint, never a URL.

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

enum class Endpoint {
    Version,
    Login,
    Logout,
    UserGems,
    UserProfile,
    ChangePassword,
    TaskType,
    Tasks,
    GetPlanning,
    AddPlanning,
    CompletePlanning,
    RewardPerPage,
    ProductType,
    Shop,
    BuyItem,
    SchoolGrades,
    SchoolClassList,
    GemRanking,
    TotalRanking,
    SchoolGems,
    AddKiosk,
    ScanKiosk,
    Relay,
};

enum class Scheme { Plain, Secured, Relay };
enum class BodyKind { Sealed, Open, None };
enum class AnswerKind { Sealed, Plain };

struct EndpointInfo {
    Endpoint endpoint;
    const char* path; // empty for the relay, whose address is a setting of its own
    Scheme scheme;
    BodyKind body;
    AnswerKind answer;
    bool overlay; // the product types default to the shop's use; the gift screen turns it off
};

const EndpointInfo& endpointInfo(Endpoint e);
const QList<EndpointInfo>& allEndpoints();

// The address under the deployment's base for the endpoint's scheme.
QUrl endpointUrl(Endpoint e);

using QueryItems = QList<QPair<QString, QString>>;

// A page or picture under the web base; `path` starts with "/" and is taken as written.
QUrl webUrl(const QString& path);
// A page under the web base with its query values percent-encoded, "+" and "&" included.
QUrl webPageUrl(const QString& path, const QueryItems& query);
