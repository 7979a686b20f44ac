#pragma once
// The app's API, once: each endpoint's address, scheme, body and answer kind, and the form fields
// the app sends, in the order they stand in the sealed JSON. Deployed servers read the members in
// that order, so a row's field list is part of the wire. The server adds its handler and access
// rule per endpoint in its own table; the app adds its loading overlay.

#include <string>
#include <vector>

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

// The one form field that carries a request's JSON, unless a row names another.
inline constexpr const char* kFormName = "msg";

struct EndpointInfo {
    Endpoint endpoint;
    const char* path; // empty for the relay, whose address is a setting of its own
    Scheme scheme;
    BodyKind body;
    AnswerKind answer;
    // The members of the form's JSON, in wire order; "name[]" is an array of one text. Numbers
    // come first: the form packs them ahead of the texts. The relay's are its target's plus
    // "phptarget", so its row names none.
    std::vector<const char*> fields;
    const char* formName = kFormName;
};

const EndpointInfo& endpointInfo(Endpoint e);
const std::vector<EndpointInfo>& allEndpoints();
// The endpoint's path under its scheme's base, e.g. "/api/shop/buyItem"; "" for the relay.
inline const char* endpointPath(Endpoint e) {
    return endpointInfo(e).path;
}

// The staff and student web pages the app opens in its web view, under the web base; the server
// registers each on the same path. The reward page's address carries the deployment's app code.
enum class WebPage { Plan, Mission, MissionBatch };
const char* webPagePath(WebPage page);
std::string rewardPagePath(const std::string& appCode);
