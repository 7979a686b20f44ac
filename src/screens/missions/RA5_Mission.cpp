#include "RA5_Mission.h"

#include "Language.h"
#include "Mission.h"
#include "MissionTags.h"
#include "Records.h"
#include "Refusals.h"
#include "Routine.h"
#include "ScreenOpening.h"
#include "Templates.h"
#include "UiRect.h"

#include "AppLog.h"

#include <QDebug>

namespace {
// Rows sit this far apart whatever their template's height.
constexpr double kRowPitch = 580;

// Only an array is a list; an object's members are no entries.
int entries(const JsonNode& list) {
    return list.isArray() ? list.count() : 0;
}

// Reward amounts as shown: anything but a whole number reads "-".
QStringList texts(const JsonNode& array) {
    QStringList out;
    for (int k = 0; k < entries(array); ++k)
        out << array[k].asCount();
    return out;
}

QList<level> levelsOf(const JsonNode& list) {
    QList<level> out;
    for (int k = 0; k < entries(list); ++k) {
        const JsonNode l = list[k];
        QList<float> award;
        const JsonNode reward = l["level_reward"];
        for (int j = 0; j < entries(reward); ++j)
            award << reward[j].asFloat();
        out << level(l["level_title"].asText(), award);
    }
    return out;
}
} // namespace

void RA5_Mission::opening() {
    ScreenOpening::checkVersion(this);
    ScreenOpening::applyTallScreenOffsets(this);
    MessageBox = find(QStringLiteral("MessageBox"));
    List = find(QStringLiteral("List"));
    DropDown = find(QStringLiteral("DropDown"));
    if (!ScreenOpening::requireSignedIn()) return;
    // The tasks endpoint opens the loading overlay itself.
    Getmission_tag(user_info::school_id, user_info::user_id);
    GetUserProfileInformation(user_info::user_id, user_info::school_id, mission_tag);
}

QString RA5_Mission::tagField(const QString& filter) {
    if (filter == QLatin1String("All") || filter == Language::text(QStringLiteral("all"))) return QStringLiteral("All");
    const QString server = MissionTags::server(filter);
    // The server knows no empty tag; an option made for an unknown tag asks for the first one.
    return server.isEmpty() ? QStringLiteral("責任") : server;
}

QString RA5_Mission::templateFor(const JsonNode& reward_max) {
    int kinds = 0;
    for (int k = 0; k < reward_max.count(); ++k)
        if (reward_max[k].asInt() > 0) ++kinds;
    if (kinds <= 2) return QStringLiteral("Mission_Line_1");
    if (kinds <= 4) return QStringLiteral("Mission_Line_2");
    return QStringLiteral("Mission_Line_3");
}

bool RA5_Mission::levelled(const JsonNode& reward_max) {
    return reward_max.toJson() == QLatin1String("[0,0,0,0,0]");
}

void RA5_Mission::removeRows() {
    rows_->clear();
    for (const UiElement& row : List.children())
        row.destroy();
}

void RA5_Mission::setListTop() {
    if (UiRect* r = List.rect()) r->setOffsetMax(QPointF(r->offsetMax().x(), 0));
}

void RA5_Mission::showText(const QString& text) {
    MessageBox.setVisible(true);
    MessageBox.textBelow().setText(text);
}

void RA5_Mission::Getmission_tag(const QString& school_id, const QString& user_id) {
    removeRows();
    setListTop();
    RoutineSpec req = makeRequest(Endpoint::TaskType, {{"school_id", school_id}, {"user_id", user_id}});
    req.style = FailureStyle::Silent; // the drop-down keeps what it had
    req.expect = Expect{.refused = {.key = "msg03"}};
    req.showMessage = [this](const QString& text) { showText(text); };
    req.onGood = [this](const JsonNode& envelope) { onTags(envelope); };
    runRoutine(this, std::move(req));
}

void RA5_Mission::onTags(const JsonNode& envelope) {
    MessageBox.setVisible(false);
    QStringList options{Language::text(QStringLiteral("all"))};
    const JsonNode types = envelope["result"]["type"];
    for (int k = 0; k < entries(types); ++k)
        options << MissionTags::english(types[k].asText());
    DropDown.setProperty("model", options);
    // The first option, the localised "all", is the caption.
    DropDown.setProperty("currentIndex", 0);
}

void RA5_Mission::GetUserProfileInformation(const QString& user_id, const QString& school_id, const QString& tag) {
    removeRows();
    RoutineSpec req =
        makeRequest(Endpoint::Tasks, {{"user_id", user_id}, {"school_id", school_id}, {"mission_tag", tagField(tag)}});
    req.style = FailureStyle::ScreenPanel;
    const quint64 asked = ++tasksAsked_;
    // An answer to an older filter arrives after the newer one was sent: it is dropped, so the
    // list and the dictionary always belong to the last choice.
    req.onFailureText = [this, asked](const QString& text) {
        if (asked == tasksAsked_) showText(text);
    };
    req.onAnswer = [this, asked](const JsonNode& envelope, const QString& text) {
        if (asked == tasksAsked_) showTasks(envelope, text);
    };
    runRoutine(this, std::move(req));
}

void RA5_Mission::showTasks(const JsonNode& envelope, const QString& text) {
    date = text;
    qCDebug(lcScreens).noquote() << "RA5_Mission:" << text;
    removeRows(); // what an older answer may have left
    user_info::mission_dict.clear();
    setListTop();
    static const Expect listed{.refused = {.reasons = {{kReasonNoTasks, "msg06"}}, .key = "msg03"},
                               .empty = {.key = "msg06"}};
    if (!acceptAnswer(envelope, listed, [this](const QString& text) { showText(text); })) return;
    MessageBox.setVisible(false);
    double sum = 0;
    tasks_ = envelope["result"]["task"];
    const int n = entries(tasks_);
    for (int i = 0; i < n; ++i) {
        const JsonNode task = tasks_[i];
        const JsonNode rewardMax = task["reward_max"];
        const QStringList firstLevelReward =
            levelled(rewardMax) ? texts(task["mission_level"][0]["level_reward"]) : QStringList();
        user_info::mission_dict.insert(
            i, mission_details(task["task_id"].asText(), task["repeat_mission"].asText(),
                               MissionTags::english(task["tag"].asText()), task["name"].asText(), task["info"].asText(),
                               task["complete"].asBool(), task["open_time"].asText(), task["close_time"].asText(),
                               firstLevelReward, levelsOf(task["mission_level"])));
        sum += templateHeight(templateFor(rewardMax));
    }
    // Once, not per row: every row follows the list's height, so resizing per row costs n².
    if (UiRect* l = List.rect()) l->setSizeDelta(QPointF(l->sizeDelta().x(), sum));
    // The list has its full height and each row its fixed spot, so rows far below the view can
    // wait until the list scrolls towards them.
    rows_->reset(
        List, n, [](int i) { return kRowPitch * i; }, [this](int i) { return buildRow(tasks_[i], i); });
}

double RA5_Mission::templateHeight(const QString& name) {
    // Every copy of a template is as high as the first: measured once per screen.
    auto it = templateHeights_.constFind(name);
    if (it == templateHeights_.constEnd()) it = templateHeights_.insert(name, Templates::layoutSize(name, List).y());
    return *it;
}

UiElement RA5_Mission::buildRow(const JsonNode& task, qint32 i) {
    const JsonNode rewardMax = task["reward_max"];
    const UiElement copy = Templates::instantiate(templateFor(rewardMax), List);
    auto* row = copy.script<Mission>();
    UiRect* r = copy.rect();
    if (!row || !r) return copy;
    const double height = r->size().y();
    r->setScale(QVector3D(1, 1, 1));
    r->setOffsetMin(QPointF(0, 0));
    r->setOffsetMax(QPointF(0, height));
    r->setAnchoredPosition(QPointF(0, -kRowPitch * i));

    if (levelled(rewardMax)) {
        row->mission_reward = texts(task["mission_level"][0]["level_reward"]);
    } else {
        row->mission_reward_max = texts(rewardMax);
        row->mission_reward_min = texts(task["reward_min"]);
    }
    row->mission_id = task["task_id"].asText();
    row->repeat_mission = task["repeat_mission"].asText();
    row->mission_num = i;
    row->mission_tag = MissionTags::english(task["tag"].asText());
    row->mission_name = task["name"].asText();
    row->mission_info = task["info"].asText();
    row->mission_complete = task["complete"].asBool();
    row->open_time = task["open_time"].asText();
    row->close_time = task["close_time"].asText();
    return copy;
}

void RA5_Mission::OnValueChange() {
    const QString option = DropDown.property("currentText").toString();
    if (option == Language::text(QStringLiteral("all")) + Language::text(QStringLiteral("mission")))
        mission_tag = QStringLiteral("All");
    else
        mission_tag = option;
    qCDebug(lcScreens).noquote() << "OnValueChange : " + option;
    GetUserProfileInformation(user_info::user_id, user_info::school_id, mission_tag);
}

void RA5_Mission::nextTag() {
    const int count = DropDown.property("count").toInt();
    if (count < 2) return;
    DropDown.setProperty("currentIndex", (DropDown.property("currentIndex").toInt() + 1) % count);
    OnValueChange();
}

void RA5_Mission::Back_btn() {
    ScreenOpening::openHome();
}
void RA5_Mission::Home_btn() {
    ScreenOpening::openHome();
}
