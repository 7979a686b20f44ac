#include "RA10_Info.h"

#include "Gem_Bar.h"
#include "Gem_info.h"
#include "JsonNode.h"
#include "MessageBox.h"
#include "Navigator.h"
#include "ProfilePicture.h"
#include "Records.h"
#include "Routine.h"
#include "ScreenOpening.h"
#include "Templates.h"
#include "TextFit.h"
#include "UiRect.h"

#include "AppLog.h"

#include <QDebug>
#include <QFont>

namespace {
void setHeight(const UiElement& e, double h) {
    if (UiRect* r = e.rect()) r->setSizeDelta(QPointF(r->sizeDelta().x(), h));
}
double heightOf(const UiElement& e) {
    return e.rect() ? e.rect()->sizeDelta().y() : 0;
}
void place(const UiElement& e, double y) {
    if (UiRect* r = e.rect()) {
        r->setScale(QVector3D(1, 1, 1));
        r->setAnchoredPosition(QPointF(0, y));
    }
}
QStringList counts() {
    return QStringList(user_info::gem_num.begin(), user_info::gem_num.end());
}
} // namespace

void RA10_Info::opening() {
    if (!ScreenOpening::requireSignedIn()) return;
    ScreenOpening::checkVersion(this);
    ScreenOpening::applyTallScreenOffsets(this);
    Gem_Total = find(QStringLiteral("Gem_Total"));
    student_display = find(QStringLiteral("student_display"));
    teacher_display = find(QStringLiteral("teacher_display"));
    student_info_display = find(QStringLiteral("student_info_display"));
    teacher_info_display = find(QStringLiteral("teacher_info_display"));
    List = find(QStringLiteral("List"));
    Student_Gem_info_List = find(QStringLiteral("Student_Gem_info_List"));
    Teacher_Gem_info_List = find(QStringLiteral("Teacher_Gem_info_List"));
    frame_.setInterval(0);
    connect(&frame_, &QTimer::timeout, this, &RA10_Info::secondLayoutPass);

    GetUserProfileInformation(user_info::user_id, user_info::school_id);
    ProfilePicture::show(find(QStringLiteral("Profile_img")));
    const bool student = user_info::isStudent();
    student_display.setVisible(student);
    student_info_display.setVisible(student);
    teacher_display.setVisible(!student);
    teacher_info_display.setVisible(!student);
    find(QStringLiteral("ACName_Text")).setText(user_info::user_ac);
    if (!student) {
        find(QStringLiteral("ZH_Text")).setText(user_info::name_tc + QLatin1Char(' ') + user_info::position);
        setHeight(List, 2300);
        return;
    }
    find(QStringLiteral("ZH_Text")).setText(user_info::name_tc);
    find(QStringLiteral("EN_Text")).setText(user_info::name_en);
    find(QStringLiteral("Class_Text")).setText(user_info::user_class);
    find(QStringLiteral("ClassNum_Text")).setText(user_info::class_num);
    buildBars();
}

void RA10_Info::buildBars() {
    int common = 200;
    double y = -80;
    QList<::Gem_Bar*> bars;
    const QString max = ::Gem_Bar::MaxNum(counts());
    for (std::size_t i = 0; i < 5; ++i, y -= 60) {
        if (user_info::gem_name[i].isEmpty()) continue;
        const UiElement row = Templates::instantiate(Gem_Bar, Gem_Total);
        auto* bar = row.script<::Gem_Bar>();
        if (!bar) continue;
        bar->startOnce();
        if (UiRect* r = row.rect()) r->setScale(QVector3D(1, 1, 1));
        bar->gem = user_info::gem_name[i];
        bar->num = user_info::gem_num[i];
        bar->max_num = max;
        bar->Setup();
        const int quick = QBTextSizeDetection::ASCIISubroutine(bar->msg);
        bar->msg.setProperty("fontSizeMode", 0); // fixed size from here on
        if (UiRect* r = row.rect()) {
            r->setOffsetMin(QPointF(40, -80));
            r->setOffsetMax(QPointF(25, -80));
            r->setAnchoredPosition(QPointF(0, y));
        }
        common = std::min(common, quick);
        bars << bar;
    }
    // One size for all counts: the smallest that fits each.
    for (::Gem_Bar* bar : bars) {
        QFont f = bar->msg.property("font").value<QFont>();
        f.setPixelSize(std::max(1, common));
        bar->msg.setProperty("font", f);
    }
}

void RA10_Info::GetUserProfileInformation(const QString& user_id, const QString& school_id) {
    RoutineSpec req = makeRequest(Endpoint::UserProfile, {{"user_id", user_id}, {"school_id", school_id}});
    // Host-aware texts, shown in this screen's own copy of the dialog.
    req.style = FailureStyle::KioskPanel;
    req.overlay = true;
    req.onFailureText = [this](const QString& text) { showConnectionMessage(text); };
    req.onAnswer = [this](const JsonNode&, const QString& text) { date = text; };
    req.expect = Expect{};
    req.onRefused = [](const JsonNode&, const AnswerCheck& check) {
        if (check.verdict == Verdict::Refused) qCInfo(lcScreens).noquote() << QStringLiteral("登入失敗");
    };
    req.onGood = [this](const JsonNode& envelope) { onProfile(envelope); };
    runRoutine(this, std::move(req));
}

void RA10_Info::showConnectionMessage(const QString& text) {
    const UiElement copy = Templates::instantiate(QStringLiteral("MessageBox"), find(QStringLiteral("RA2_Canvas")));
    if (auto* box = copy.script<MessageBox>()) {
        box->message = text;
        box->startOnce();
    }
}

void RA10_Info::onProfile(const JsonNode& envelope) {
    const JsonNode result = envelope["result"];
    user_info::name_en = result["name_en"].asText();
    user_info::name_tc = result["name_tc"].asText();
    user_info::user_class = result["class"].asText();

    const bool student = user_info::isStudent();
    // Show what was just fetched, not what the login left.
    if (student) {
        find(QStringLiteral("ZH_Text")).setText(user_info::name_tc);
        find(QStringLiteral("EN_Text")).setText(user_info::name_en);
        find(QStringLiteral("Class_Text")).setText(user_info::user_class);
    } else {
        find(QStringLiteral("ZH_Text")).setText(user_info::name_tc + QLatin1Char(' ') + user_info::position);
    }

    const UiElement container = student ? Student_Gem_info_List : Teacher_Gem_info_List;
    const QString prefix = student ? QStringLiteral("Gem_info_st_") : QStringLiteral("Gem_info_ta_");
    double y = student ? -750 : -250;
    for (std::size_t i = 0; i < 5; ++i) {
        if (user_info::gem_name[i].isEmpty()) continue;
        const UiElement box = Templates::instantiate(Gem_info, container);
        auto* info = box.script<::Gem_info>();
        if (!info) continue;
        box.setProperty("objectName", prefix + QString::number(i));
        info->gem = user_info::gem_name[i];
        info->about = user_info::gem_info[i];
        place(box, y);
        Gem_info_Total << box;
        y -= heightOf(box) + 100;
    }
    edit = true;
    setHeight(container, -40 - y);
    setHeight(List, student ? -550 - y : -y);
    frame_.start();
}

void RA10_Info::secondLayoutPass() {
    frame_.stop();
    if (!edit) return;
    const bool student = user_info::isStudent();
    double y = student ? -880 : -300;
    for (const UiElement& box : Gem_info_Total) {
        if (auto* info = box.script<::Gem_info>()) info->startOnce(); // sized before placing
        place(box, y);
        y -= heightOf(box) + 20;
    }
    edit = false;
    const UiElement container = student ? Student_Gem_info_List : Teacher_Gem_info_List;
    if (UiRect* r = container.rect()) r->setScale(QVector3D(1, 1, 1));
    setHeight(container, 200 - y);
    // The staff boxes start 300 down as well, so the whole of the last one stays reachable.
    setHeight(List, -y);
}

void RA10_Info::Back_btn() {
    ScreenOpening::openHome();
}
void RA10_Info::Home_btn() {
    ScreenOpening::openHome();
}
void RA10_Info::Change_Password_btn() {
    Navigator::open(QStringLiteral("RA12_Change_Password"));
}
