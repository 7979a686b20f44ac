#include "RA5_Mission.h"

#include "Language.h"
#include "Mission.h"
#include "MissionTags.h"
#include "Records.h"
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
int entries(const JsonNode& list) { return list.isArray() ? list.count() : 0; }

// Reward amounts as shown: anything but a whole number reads "-".
QStringList texts(const JsonNode& array) {
    QStringList out;
    for (int k = 0; k < entries(array); ++k) out << array[k].asCount();
    return out;
}

// The first element below `e` that shows text.
UiElement textBelow(const UiElement& e) {
    for (const UiElement& c : e.children()) {
        if (c.property("text").isValid()) return c;
        if (UiElement t = textBelow(c)) return t;
    }
    return {};
}

QList<level> levelsOf(const JsonNode& list) {
    QList<level> out;
    for (int k = 0; k < entries(list); ++k) {
        const JsonNode l = list[k];
        QList<float> award;
        const JsonNode reward = l["level_reward"];
        for (int j = 0; j < entries(reward); ++j) award << reward[j].asFloat();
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

bool RA5_Mission::levelled(const JsonNode& reward_max) { return reward_max.toJson() == QLatin1String("[0,0,0,0,0]"); }

void RA5_Mission::removeRows() {
    for (const UiElement& row : List.children()) row.destroy();
}

void RA5_Mission::setListTop() {
    if (UiRect* r = List.rect()) r->setOffsetMax(QPointF(r->offsetMax().x(), 0));
}

void RA5_Mission::showText(const QString& text) {
    MessageBox.setVisible(true);
    textBelow(MessageBox).setText(text);
}

void RA5_Mission::showMessage(const QString& key) { showText(Language::text(key)); }

void RA5_Mission::Getmission_tag(const QString& school_id, const QString& user_id) {
    removeRows();
    setListTop();
    CatForm form(QStringLiteral("msg"));
    form.AddField(QStringLiteral("school_id"), school_id);
    form.AddField(QStringLiteral("user_id"), user_id);
    RoutineSpec req{Endpoint::TaskType};
    req.form = form;
    req.style = FailureStyle::Silent; // the drop-down keeps what it had
    req.onAnswer = [this](const JsonNode& envelope, const QString&) { onTags(envelope); };
    runRoutine(this, std::move(req));
}

void RA5_Mission::onTags(const JsonNode& envelope) {
    if (!envelope["success"].asBool()) {
        showMessage(QStringLiteral("msg03"));
        return;
    }
    if (!resultPresent(envelope)) return;
    MessageBox.setVisible(false);
    QStringList options{Language::text(QStringLiteral("all"))};
    const JsonNode types = envelope["result"]["type"];
    for (int k = 0; k < entries(types); ++k) options << MissionTags::english(types[k].asText());
    DropDown.setProperty("model", options);
    // The first option, the localised "all", is the caption.
    DropDown.setProperty("currentIndex", 0);
}

void RA5_Mission::GetUserProfileInformation(const QString& user_id, const QString& school_id, const QString& tag) {
    removeRows();
    CatForm form(QStringLiteral("msg"));
    form.AddField(QStringLiteral("user_id"), user_id);
    form.AddField(QStringLiteral("school_id"), school_id);
    form.AddField(QStringLiteral("mission_tag"), tagField(tag));
    RoutineSpec req{Endpoint::Tasks};
    req.form = form;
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
    if (!envelope["success"].asBool()) {
        showMessage(envelope["reason"].asText() == QLatin1String("No tasks available") ? QStringLiteral("msg06")
                                                                                          : QStringLiteral("msg03"));
        return;
    }
    if (!resultPresent(envelope)) {
        showMessage(QStringLiteral("msg06"));
        return;
    }
    MessageBox.setVisible(false);
    double sum = 0;
    const JsonNode tasks = envelope["result"]["task"];
    for (int i = 0; i < entries(tasks); ++i) buildRow(tasks[i], i, sum);
    // Once, not per row: every row follows the list's height, so resizing per row costs n².
    if (UiRect* l = List.rect()) l->setSizeDelta(QPointF(l->sizeDelta().x(), sum));
}

void RA5_Mission::buildRow(const JsonNode& task, qint32 i, double& heightSum) {
    const JsonNode rewardMax = task["reward_max"];
    const UiElement copy = Templates::instantiate(templateFor(rewardMax), List);
    auto* row = copy.script<Mission>();
    UiRect* r = copy.rect();
    if (!row || !r) return;
    const double height = r->size().y();
    r->setScale(QVector3D(1, 1, 1));
    r->setOffsetMin(QPointF(0, 0));
    r->setOffsetMax(QPointF(0, height));
    r->setAnchoredPosition(QPointF(0, -kRowPitch * i));

    QStringList firstLevelReward;
    if (levelled(rewardMax)) {
        firstLevelReward = texts(task["mission_level"][0]["level_reward"]);
        row->mission_reward = firstLevelReward;
    } else {
        row->mission_reward_max = texts(rewardMax);
        row->mission_reward_min = texts(task["reward_min"]);
    }
    const QString tag = MissionTags::english(task["tag"].asText());
    user_info::mission_dict.insert(
        i, mission_details(task["task_id"].asText(), task["repeat_mission"].asText(), tag, task["name"].asText(),
                           task["info"].asText(), task["complete"].asBool(), task["open_time"].asText(),
                           task["close_time"].asText(), firstLevelReward, levelsOf(task["mission_level"])));
    row->mission_id = task["task_id"].asText();
    row->repeat_mission = task["repeat_mission"].asText();
    row->mission_num = i;
    row->mission_tag = tag;
    row->mission_name = task["name"].asText();
    row->mission_info = task["info"].asText();
    row->mission_complete = task["complete"].asBool();
    row->open_time = task["open_time"].asText();
    row->close_time = task["close_time"].asText();

    heightSum += height;
}

void RA5_Mission::OnValueChange() {
    const QString option = DropDown.property("currentText").toString();
    if (option == Language::text(QStringLiteral("all")) + Language::text(QStringLiteral("mission")))
        mission_tag = QStringLiteral("All");
    else
        mission_tag = option;
    qCInfo(lcScreens).noquote() << "OnValueChange : " + option;
    GetUserProfileInformation(user_info::user_id, user_info::school_id, mission_tag);
}

void RA5_Mission::nextTag() {
    const int count = DropDown.property("count").toInt();
    if (count < 2) return;
    DropDown.setProperty("currentIndex", (DropDown.property("currentIndex").toInt() + 1) % count);
    OnValueChange();
}

void RA5_Mission::Back_btn() { ScreenOpening::openHome(); }
void RA5_Mission::Home_btn() { ScreenOpening::openHome(); }
