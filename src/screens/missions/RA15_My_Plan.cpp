#include "RA15_My_Plan.h"

#include "AppLog.h"
#include "JsonNode.h"
#include "MyPlan.h"
#include "Records.h"
#include "Refusals.h"
#include "Routine.h"
#include "ScreenOpening.h"
#include "Templates.h"
#include "UiRect.h"

namespace {
constexpr int kRows = 5;
constexpr double kRowHeight = 250;
} // namespace

void RA15_My_Plan::opening() {
    if (!ScreenOpening::standard(this)) return;
    List = find(QStringLiteral("List"));
    GetPlanning(user_info::user_id, user_info::school_id);
}

void RA15_My_Plan::GetPlanning(const QString& user_id, const QString& school_id) {
    RoutineSpec req = makeRequest(Endpoint::GetPlanning, {{"user_id", user_id}, {"school_id", school_id}});
    req.overlay = true;
    req.style = FailureStyle::HostAwareDialog;
    req.onAnswer = [this](const JsonNode&, const QString& text) {
        date = text;
        qCDebug(lcScreens).noquote() << text;
    };
    req.expect = Expect{};
    req.onGood = [this](const JsonNode& envelope) { makeRows(envelope["result"]["message"]); };
    // The server says this when the user has no plan list yet: five empty rows to write in.
    req.onRefused = [this](const JsonNode& envelope, const AnswerCheck& check) {
        if (check.verdict == Verdict::Refused && envelope["reason"].asText() == QLatin1String(kReasonNoPlanning))
            makeRows(JsonNode());
    };
    runRoutine(this, std::move(req));
}

void RA15_My_Plan::makeRows(const JsonNode& plans) {
    for (int i = 0; i < kRows; ++i) {
        const UiElement row = Templates::instantiate(MyPlan, List);
        auto* plan = row.script<::MyPlan>();
        if (!plan) continue;
        const JsonNode entry = plans[i];
        plan->no = i + 1;
        plan->plan = entry["plan_text"].asText();
        plan->plan_id = entry["plan_id"].asText();
        plan->plan_complete = entry["complete"].asInt();
        plan->complete_fun();
        if (UiRect* r = row.rect()) {
            r->setScale(QVector3D(1, 1, 1));
            r->setOffsetMin(QPointF(0, 0));
            r->setOffsetMax(QPointF(0, kRowHeight));
            r->setAnchoredPosition(QPointF(0, -20 - kRowHeight * i));
        }
    }
    // The container follows its rows, so the last one scrolls into view on a short screen.
    if (UiRect* r = List.rect()) r->setSizeDelta(QPointF(r->sizeDelta().x(), 40 + kRowHeight * kRows));
}

void RA15_My_Plan::Back_btn() {
    ScreenOpening::openHome();
}
void RA15_My_Plan::Home_btn() {
    ScreenOpening::openHome();
}
