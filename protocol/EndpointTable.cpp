#include "EndpointTable.h"

#include <cstdlib>

namespace {
using enum Endpoint;
constexpr Scheme P = Scheme::Plain;
constexpr Scheme S = Scheme::Secured;
constexpr BodyKind SF = BodyKind::Sealed;
constexpr AnswerKind SA = AnswerKind::Sealed;
constexpr AnswerKind PA = AnswerKind::Plain;

// Built on first use: tables of other files read it while they are initialised themselves.
const std::vector<EndpointInfo>& table() {
    static const std::vector<EndpointInfo> rows = {
        {Version, "/api/version/getVersion", P, SF, PA, {"school_id"}},
        {Login, "/api/login", P, SF, SA, {"user_name", "user_password", "school_id"}},
        {Logout, "/api/logout", P, SF, SA, {"school_id", "user_id"}},
        {UserGems, "/api/userProfile/UserGems", S, SF, SA, {"user_id", "school_id"}},
        {UserProfile, "/api/userProfile", P, SF, SA, {"user_id", "school_id"}},
        {ChangePassword,
         "/api/userProfile/changeUserPassword",
         P,
         SF,
         SA,
         {"school_id", "user_id", "user_password", "new_user_password"}},
        {TaskType, "/api/tasks/getTaskType", P, SF, SA, {"school_id", "user_id"}},
        {Tasks, "/api/tasks", P, SF, SA, {"user_id", "school_id", "mission_tag"}},
        {GetPlanning, "/api/planning/getPlanning", P, SF, PA, {"user_id", "school_id"}},
        {AddPlanning, "/api/planning/AddPlanning", P, SF, PA, {"complete", "user_id", "school_id", "plan_text"}},
        {CompletePlanning,
         "/api/planning/CompletePlanning",
         P,
         SF,
         PA,
         {"complete", "user_id", "school_id", "plan_id"}},
        {RewardPerPage,
         "/api/rewardRecording/perPage",
         P,
         SF,
         PA,
         {"page", "user_id", "school_id", "start_time", "end_time"}},
        {ProductType, "/api/shop/getProductType", P, SF, SA, {"school_id", "user_id"}},
        {Shop, "/api/shop", P, SF, SA, {"school_id", "user_id", "type"}},
        {BuyItem, "/api/shop/buyItem", P, SF, SA, {"school_id", "user_id", "product_id", "type", "gem_num"}},
        {SchoolGrades, "/api/school/schoolGrades", S, BodyKind::None, PA, {}},
        {SchoolClassList, "/api/school/schoolClassList", S, BodyKind::Open, PA, {"school_id", "grade[]"}},
        {GemRanking,
         "/api/rankings/gemRankingAllStudents",
         S,
         SF,
         SA,
         {"user_id", "school_id", "gem_type", "grade", "class"}},
        {TotalRanking,
         "/api/rankings/getTotalRankAllStudents",
         P,
         SF,
         SA,
         {"count", "user_id", "school_id", "grade", "class"}},
        {SchoolGems, "/api/school/schoolGems", P, SF, SA, {"school_id"}},
        {AddKiosk,
         "/api/kiosk/addKiosk",
         P,
         SF,
         SA,
         {"minute", "user_id", "school_id", "info", "gem_num", "password", "remark"}},
        {ScanKiosk,
         "/api/kiosk/scanKiosk",
         P,
         SF,
         SA,
         {"teacher_user_id", "student_id", "school_id", "kiosk_id", "lang"}},
        {Relay, "", Scheme::Relay, SF, SA, {}},
    };
    return rows;
}
} // namespace

const std::vector<EndpointInfo>& allEndpoints() {
    return table();
}

const EndpointInfo& endpointInfo(Endpoint e) {
    for (const auto& info : table())
        if (info.endpoint == e) return info;
    std::abort(); // every enumerator has a row; the protocol test checks it
}

const char* webPagePath(WebPage page) {
    switch (page) {
    case WebPage::Plan:
        return "/Plan/index.php";
    case WebPage::Mission:
        return "/Mission/index_en.php";
    case WebPage::MissionBatch:
        return "/Mission/index_multi_en.php";
    }
    std::abort();
}

std::string rewardPagePath(const std::string& appCode) {
    return "/Reward/Admin_Reward_" + appCode + ".html";
}
