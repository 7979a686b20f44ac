// Answers no honest server sends, for every request of the shop and its purchase, the gifts,
// the missions and their details, the records, the plans, the rankings and their filter, the
// password change and the kiosk, through the real screens against the loopback server. One
// table: request × kind of answer → what the screen shows afterwards. Every row also checks that
// nothing crashed, every routine ended and the loading overlay is closed.

#include "test_home_env.h"

#include "CameraFeed.h"
#include "MyPlan.h"
#include "PlanRows.h"
#include "Pay_Gem.h"
#include "RA11_Record.h"
#include "RA12_Change_Password.h"
#include "RA13_Shop.h"
#include "RA8_Ranking_A.h"
#include "RAA5_Kiosk_Setup.h"
#include "RAA6_Kiosk_QR.h"
#include "Ranking_Filter.h"
#include "ScanCamera.h"
#include "Shop_Item.h"
#include "Transport.h"

#include <QJsonArray>
#include <QNetworkReply>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <functional>

using namespace home_test;

namespace {
// Every routine writes one network log line starting with its path when it ends, however it
// ends; counting them tells when the answers of a row have all been handled.
std::atomic<int> routinesEnded{0};
QtMessageHandler previousHandler = nullptr;
void countRoutineEnds(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // An answer that is not JSON writes its text first, then this line: one end, not two.
    if (context.category && qstrcmp(context.category, "schoolgems.net") == 0 && text.startsWith(QLatin1String("/api/")) &&
        !text.endsWith(QLatin1String(" answer is not a JSON object")))
        ++routinesEnded;
    if (type >= QtWarningMsg && previousHandler) previousHandler(type, context, text);
}

enum class Kind {
    TooBig,
    Deep,
    DeepResult,
    NotJson,
    TopArray,
    NoResult,
    SuccessText,
    SuccessObject,
    ResultNumber,
    ListsAsObjects,
    NumbersAsObjects,
    Numbers1e308,
    Fractions,
};

QString huge() {
    return QStringLiteral(R"({"success":true,"result":{"pad":"%1"}})")
        .arg(QString(int(Transport::kMaxAnswerBytes), QLatin1Char('a')));
}
QString nested(int depth) { return QString(depth, QLatin1Char('[')) + QString(depth, QLatin1Char(']')); }
// `text` with every "NUM" replaced by a raw JSON value.
QString withNum(QString text, const QString& num) { return text.replace(QLatin1String("\"NUM\""), num); }
QString T(const char* key) { return Language::text(QString::fromLatin1(key)); }

// The text of every shown element under `e` whose name matches.
QStringList shownTexts(const UiElement& e, const QRegularExpression& name) {
    QStringList out;
    if (!e.isShown()) return out;
    for (const UiElement& c : e.children()) {
        if (name.match(c.name()).hasMatch() && c.isShown()) out << c.text();
        out << shownTexts(c, name);
    }
    return out;
}
// A message panel's text ("none" while hidden): its child `Text`, else the first text below it.
QString panelText(const UiElement& panel) {
    if (!panel.isShown()) return QStringLiteral("none");
    if (const UiElement text = panel.find(QStringLiteral("Text"))) return text.text();
    return panel.textBelow().text();
}
int namedChildren(const UiElement& list, const QString& name) {
    int n = 0;
    for (const UiElement& c : list.children()) n += c.name() == name && c.isShown();
    return n;
}
// The message dialogs open on the screen, newest last.
void dialogs(QQuickItem* item, QList<UiElement>& out) {
    if (!item || !item->isVisible()) return;
    if (UiElement(item).script<MessageBox>()) out << UiElement(item);
    for (QQuickItem* c : item->childItems()) dialogs(c, out);
}
UiElement lastDialog(TestShell& t) {
    QList<UiElement> out;
    dialogs(t.navigator().currentRoot().item(), out);
    return out.isEmpty() ? UiElement() : out.last();
}
QString dialogOrNone(TestShell& t) {
    const UiElement d = lastDialog(t);
    return d ? d.script<MessageBox>()->message : QStringLiteral("none");
}
template <class S> S* script(TestShell& t) { return qobject_cast<S*>(t.navigator().currentScript()); }

const QString kTypes = QStringLiteral("/api/shop/getProductType");
const QString kList = QStringLiteral("/api/shop");
const QString kBuy = QStringLiteral("/api/shop/buyItem");
const QString kTaskType = QStringLiteral("/api/tasks/getTaskType");
const QString kTasks = QStringLiteral("/api/tasks");
const QString kPerPage = QStringLiteral("/api/rewardRecording/perPage");
const QString kGetPlan = QStringLiteral("/api/planning/getPlanning");
const QString kAddPlan = QStringLiteral("/api/planning/AddPlanning");
const QString kDonePlan = QStringLiteral("/api/planning/CompletePlanning");
const QString kGrades = QStringLiteral("/api/school/schoolGrades");
const QString kClasses = QStringLiteral("/api/school/schoolClassList");
const QString kGemRank = QStringLiteral("/api/rankings/gemRankingAllStudents");
const QString kTotalRank = QStringLiteral("/api/rankings/getTotalRankAllStudents");
const QString kPassword = QStringLiteral("/api/userProfile/changeUserPassword");
const QString kAddKiosk = QStringLiteral("/api/kiosk/addKiosk");
const QString kScan = QStringLiteral("/api/kiosk/scanKiosk");

// Honest answers for the requests a row does not test.
const QString kTypesOk = QStringLiteral(R"({"success":true,"result":{"product_type":["Stationery"]}})");
const QString kListOk = QStringLiteral(
    R"({"success":true,"result":{"product":[{"product_id":"p-1","name":"Pencil","product_path":"","gem_price":[3,0,0,0,0],"stock":4,"status":"available"}]}})");
const QString kTaskTypeOk = QStringLiteral(R"({"success":true,"result":{"type":["學業"]}})");
const QString kTasksOk = QStringLiteral(
    R"({"success":true,"result":{"task":[{"task_id":"t-1","name":"Read","info":"a book","tag":"學業","repeat_mission":"","reward_max":[2,0,0,0,0],"reward_min":[0,0,0,0,0],"mission_level":[]}]}})");
const QString kPlanOk = QStringLiteral(
    R"({"success":true,"result":{"message":[{"plan_text":"Read","plan_id":"7","complete":0}]}})");
const QString kGradesOk = QStringLiteral(R"({"success":true,"result":{"grade":[{"grade_name_en":"P5","grade_id":"g5"}]}})");
const QString kRankOk = QStringLiteral(
    R"({"success":true,"result":{"user":{"ranking":"1","name_en":"Me","class":"5A","class_num":"1","gem_num":"9"},"student":[{"ranking":"1","name_en":"Me","class":"5A","class_num":"1","gem_num":"9"}]}})");

struct Case {
    const char* name;
    const char* identity;
    QString path;
    bool plain;
    // Sets the honest answers of the screen's other requests, opens the screen and starts the
    // request under test; false when the screen could not be brought there.
    std::function<bool(LoopbackServer&, TestShell&)> start;
    // What the user sees afterwards, in a few words.
    std::function<QString(TestShell&)> seen;
    // A whole answer with "NUM" where a number goes, and one whose arrays are objects.
    QString numbered, objects;
    // The expected view per kind; a kind without an entry gets no row.
    QHash<Kind, QString> expect;
    // Run before the answer under test is set, for a request that has already been answered
    // honestly once (the screen's first load); empty for none.
    std::function<bool(LoopbackServer&, TestShell&)> prime{};
};

// Most rows of a case expect the same, so a case lists its distinct outcomes.
QHash<Kind, QString> outcomes(const QString& unreadable, const QString& noResult, const QString& notTrue,
                              const QString& resultNumber, const QString& objects, const QString& numObjects = {},
                              const QString& num1e308 = {}, const QString& fractions = {}) {
    QHash<Kind, QString> e{{Kind::TooBig, unreadable},       {Kind::Deep, unreadable},
                           {Kind::DeepResult, unreadable},   {Kind::NotJson, unreadable},
                           {Kind::TopArray, unreadable},     {Kind::NoResult, noResult},
                           {Kind::SuccessText, notTrue},     {Kind::SuccessObject, notTrue},
                           {Kind::ResultNumber, resultNumber}, {Kind::ListsAsObjects, objects}};
    if (!numObjects.isNull()) e.insert(Kind::NumbersAsObjects, numObjects);
    if (!num1e308.isNull()) e.insert(Kind::Numbers1e308, num1e308);
    if (!fractions.isNull()) e.insert(Kind::Fractions, fractions);
    return e;
}

QString answerFor(const Case& c, Kind k) {
    switch (k) {
    case Kind::TooBig: return huge();
    case Kind::Deep: return nested(100000);
    case Kind::DeepResult: return QStringLiteral(R"({"success":true,"result":%1})").arg(nested(5000));
    case Kind::NotJson: return QStringLiteral("<html>oops</html>");
    case Kind::TopArray: return QStringLiteral("[1,2,3]");
    case Kind::NoResult: return QStringLiteral(R"({"success":true})");
    case Kind::SuccessText: return QStringLiteral(R"({"success":"yes","result":{}})");
    case Kind::SuccessObject: return QStringLiteral(R"({"success":{"x":1},"reason":[1],"reason_en":{"x":1},"msg":{"x":1}})");
    case Kind::ResultNumber: return QStringLiteral(R"({"success":true,"result":1e308,"total_page":1e308})");
    case Kind::ListsAsObjects: return c.objects;
    case Kind::NumbersAsObjects: return withNum(c.numbered, QStringLiteral(R"({"x":1})"));
    case Kind::Numbers1e308: return withNum(c.numbered, QStringLiteral("1e308"));
    case Kind::Fractions: return withNum(c.numbered, QStringLiteral("2.5"));
    }
    return {};
}
const char* kindName(Kind k) {
    switch (k) {
    case Kind::TooBig: return "over the size cap";
    case Kind::Deep: return "nested 100000 deep";
    case Kind::DeepResult: return "result nested 5000 deep";
    case Kind::NotJson: return "not JSON";
    case Kind::TopArray: return "top level an array";
    case Kind::NoResult: return "no result";
    case Kind::SuccessText: return "success as text";
    case Kind::SuccessObject: return "success, reasons as objects";
    case Kind::ResultNumber: return "result 1e308";
    case Kind::ListsAsObjects: return "lists as objects";
    case Kind::NumbersAsObjects: return "numbers as objects";
    case Kind::Numbers1e308: return "numbers 1e308";
    case Kind::Fractions: return "numbers as fractions";
    }
    return "";
}

// ---- the screens' views ----

QString shopView(TestShell& t) {
    const UiElement list = t.find(QStringLiteral("List"));
    QString price = QStringLiteral("none");
    for (const UiElement& c : list.children())
        if (c.name() == QLatin1String("Shop_Item") && c.isShown()) {
            // The buy page shows the price of the first row.
            if (auto* item = c.script<Shop_Item>()) item->Buy_Detailed_btn();
            price = t.find(QStringLiteral("Price/Price_Text")).text() + QLatin1Char(' ') +
                    c.find(QStringLiteral("Stock_Text")).text();
            script<RA13_Shop>(t)->Close_btn();
            break;
        }
    return QStringLiteral("panel %1; rows %2; options %3; price %4")
        .arg(panelText(t.find(QStringLiteral("itemBox"))))
        .arg(namedChildren(list, QStringLiteral("Shop_Item")))
        .arg(t.find(QStringLiteral("DropDown")).property("model").toStringList().join('/'))
        .arg(price);
}
QString giftView(TestShell& t) {
    const UiElement list = t.find(QStringLiteral("List"));
    QStringList nums;
    for (const UiElement& c : list.children())
        if (c.name() == QLatin1String("Gift") && c.isShown())
            nums << c.find(QStringLiteral("bg/Num_Text")).text() + c.find(QStringLiteral("img_bg/Num_Text")).text();
    return QStringLiteral("panel %1; rows %2; options %3; stock [%4]")
        .arg(panelText(t.find(QStringLiteral("MessageBox"))))
        .arg(nums.size())
        .arg(t.find(QStringLiteral("DropDown")).property("model").toStringList().join('/'))
        .arg(nums.join(','));
}
QString buyView(TestShell& t) {
    QStringList held;
    for (const QString& n : user_info::gem_num) held << n;
    return QStringLiteral("dialog %1; gems %2; rows %3")
        .arg(dialogOrNone(t), held.join(','))
        .arg(namedChildren(t.find(QStringLiteral("List")), QStringLiteral("Shop_Item")));
}
QString missionView(TestShell& t) {
    const UiElement list = t.find(QStringLiteral("List"));
    static const QRegularExpression slot(QStringLiteral("^Reward_gem_\\d+_Text$"));
    return QStringLiteral("panel %1; rows %2; options %3; rewards [%4]; kept %5")
        .arg(t.find(QStringLiteral("MessageBox")).isShown() ? t.find(QStringLiteral("MessageBox")).textBelow().text()
                                                            : QStringLiteral("none"))
        .arg(list.children().size())
        .arg(t.find(QStringLiteral("DropDown")).property("model").toStringList().join('/'))
        .arg(shownTexts(list, slot).join(','))
        .arg(user_info::mission_dict.size());
}
QString detailsView(TestShell& t) {
    if (t.navigator().currentName() != QLatin1String("RA5_1_Mission_Details")) return missionView(t);
    static const QRegularExpression slot(QStringLiteral("^Reward_gem_\\d+_Text$"));
    const UiElement list = t.find(QStringLiteral("Date_List"));
    return QStringLiteral("levels %1; awards [%2]").arg(list.children().size()).arg(shownTexts(list, slot).join(','));
}
QString recordView(TestShell& t) {
    const UiElement list = t.find(QStringLiteral("List"));
    QStringList gems;
    int boxes = 0;
    for (const UiElement& b : list.children()) {
        if (b.name() != QLatin1String("Record_msgbox")) continue;
        ++boxes;
        if (boxes == 1)
            for (const UiElement& row : b.find(QStringLiteral("List")).children())
                gems << row.find(QStringLiteral("Gem_Text")).text();
    }
    const UiElement status = t.find(QStringLiteral("DateBox"));
    return QStringLiteral("status %1; boxes %2; gems [%3]")
        .arg(status.isShown() ? status.text() : QStringLiteral("none"))
        .arg(boxes)
        .arg(gems.join(','));
}
QString planView(TestShell& t) {
    const QList<MyPlan*> rows = planRows(t);
    MyPlan* first = rows.value(0);
    return QStringLiteral("dialog %1; rows %2; first %3")
        .arg(dialogOrNone(t))
        .arg(rows.size())
        .arg(first ? first->plan + QLatin1Char('/') + first->plan_id : QStringLiteral("none"));
}
QString rankView(TestShell& t) {
    const UiElement list = t.find(QStringLiteral("List"));
    QStringList counts;
    int rows = 0;
    for (const UiElement& c : list.children())
        if (c.name().startsWith(QLatin1String("Rank_"))) {
            ++rows;
            counts << c.find(QStringLiteral("Gem_Box/Gem_Num_Text")).text();
        }
    const UiElement own = t.find(QStringLiteral("MyRank_A_Box")) ? t.find(QStringLiteral("MyRank_A_Box"))
                                                                  : t.find(QStringLiteral("MyRank_B_Box"));
    const UiElement panel = t.find(QStringLiteral("MessageBox"));
    return QStringLiteral("panel %1; rows %2; counts [%3]; own %4")
        .arg(panel.isShown() ? panel.text() : QStringLiteral("none"))
        .arg(rows)
        .arg(counts.join(','))
        .arg(own.find(QStringLiteral("Gem_Box/Gem_Num_Text")).text());
}
QString filterView(TestShell& t) {
    const UiElement panel = t.find(QStringLiteral("MessageBox"));
    return QStringLiteral("panel %1; grades [%2]; classes [%3]")
        .arg(panel.isShown() ? panel.text() : QStringLiteral("none"))
        .arg(t.find(QStringLiteral("Grades_Dropdown")).property("options").toStringList().join(','))
        .arg(t.find(QStringLiteral("Class_Dropdown")).property("options").toStringList().join(','));
}
QString passwordView(TestShell& t) {
    const UiElement d = lastDialog(t);
    return QStringLiteral("dialog %1; closable %2")
        .arg(dialogOrNone(t))
        .arg(d ? (d.find(QStringLiteral("close_btn")).isShown() ? "yes" : "no") : "-");
}
QString kioskSetupView(TestShell& t) {
    auto* s = script<RAA5_Kiosk_Setup>(t);
    return QStringLiteral("screen %1; submitting %2; kiosk %3")
        .arg(t.navigator().currentName(), s ? (s->isSubmitting ? "yes" : "no") : "-",
             s ? QStringLiteral("-") : RAA6_Kiosk_QR::kioskId);
}
QString scanView(TestShell& t) {
    auto* s = script<RAA6_Kiosk_QR>(t);
    if (!s) return QStringLiteral("gone");
    return QStringLiteral("feedback %1; message %2; paused %3")
        .arg(s->FeedbackPanel.isShown() ? (s->FailMessage.isShown() ? "fail" : "success") : "none",
             s->FailMessage.isShown() ? s->FailMessage.text() : QStringLiteral("none"), s->paused ? "yes" : "no");
}

// Until every request that reached the server was answered and handled, nothing is on the
// wire and the overlay is closed.
bool settled(LoopbackServer& server) {
    return QTest::qWaitFor(
        [&] {
            int asked = 0;
            for (const RecordedRequest& r : server.requests()) asked += r.path.startsWith(QLatin1String("/api/"));
            const UiElement overlay = Data_MessageBox::MessageBox;
            return asked > 0 && routinesEnded == asked && Transport::instance()->findChildren<QNetworkReply*>().isEmpty() &&
                   !overlay.isShown();
        },
        10000);
}

// ---- getting the screens to their request ----

bool openScreen(TestShell& t, const char* name) { return t.open(QString::fromLatin1(name)); }

bool openShopWith(LoopbackServer& s, TestShell& t, const QString& types, const QString& list) {
    if (!types.isNull()) s.answerSealed(kTypes, types);
    if (!list.isNull()) s.answerSealed(kList, list);
    // The type answer comes last, so the rows on screen are those of the list request it starts.
    s.delay(kTypes, 120);
    return openScreen(t, "RA13_Shop");
}

QList<Case> cases() {
    QList<Case> out;
    const QString m02 = T("msg02"), m03 = T("msg03"), m04 = T("msg04"), m06 = T("msg06");
    const QString shopMsg01 = T("Shop_msg01");
    const QString all = T("all");
    const QString shopDesign = QStringLiteral("All/Stationery/Snacks"); // the drop-down before any answer
    const QString shopTypes = all + QStringLiteral("/Stationery");
    const QString giftTypes = all + T("gift") + QStringLiteral("/Stationery");
    const QString missionTags = all + QStringLiteral("/Academics");
    const QString designAll = QStringLiteral("All 全部"); // the ranking filter before any answer

    // The product types of the shop: the list follows a success.
    out << Case{"RA13_Shop types", "3", kTypes, false,
                [](LoopbackServer& s, TestShell& t) { return openShopWith(s, t, QString(), kListOk); },
                shopView, QString(),
                QStringLiteral(R"({"success":true,"result":{"product_type":{"a":"x","b":"y"}}})"),
                outcomes("panel none; rows 1; options " + shopDesign + "; price 3 stock: 4",
                         "panel none; rows 1; options " + shopDesign + "; price 3 stock: 4",
                         "panel " + m03 + "; rows 1; options " + shopDesign + "; price 3 stock: 4",
                         "panel none; rows 1; options " + all + "; price 3 stock: 4",
                         "panel none; rows 1; options " + all + "; price 3 stock: 4")};
    // The product list, asked for twice at the opening.
    out << Case{"RA13_Shop list", "3", kList, false,
                [](LoopbackServer& s, TestShell& t) { return openShopWith(s, t, kTypesOk, QString()); },
                shopView,
                QStringLiteral(
                    R"({"success":true,"result":{"product":[{"product_id":"p-1","name":"Pencil","product_path":"","gem_price":["NUM",0,0,0,0],"stock":4,"status":"available"}]}})"),
                QStringLiteral(R"({"success":true,"result":{"product":{"a":{"name":"x","status":"y"}}}})"),
                outcomes("panel none; rows 0; options " + shopTypes + "; price none",
                         "panel none; rows 0; options " + shopTypes + "; price none",
                         "panel " + m03 + "; rows 0; options " + shopTypes + "; price none",
                         "panel " + shopMsg01 + "; rows 0; options " + shopTypes + "; price none",
                         "panel " + shopMsg01 + "; rows 0; options " + shopTypes + "; price none",
                         "panel none; rows 1; options " + shopTypes + "; price - stock: 4",
                         "panel none; rows 1; options " + shopTypes + "; price - stock: 4",
                         "panel none; rows 1; options " + shopTypes + "; price - stock: 4")};
    // The purchase from the buy page: 3 gems of the first kind for a product of price 3.
    out << Case{"RA13_Shop purchase", "3", kBuy, false,
                [](LoopbackServer& s, TestShell& t) {
                    storeGemKinds({"Responsibility", "Etiquette", "Academics", "Co-curriculars", "Health"});
                    user_info::gem_num = {"5", "6", "0", "0", "0"};
                    if (!openShopWith(s, t, kTypesOk, kListOk)) return false;
                    if (!settled(s) || namedChildren(t.find("List"), "Shop_Item") != 1) return false;
                    for (const UiElement& c : t.find(QStringLiteral("List")).children())
                        if (auto* item = c.script<Shop_Item>(); item && c.isShown()) item->Buy_Detailed_btn();
                    for (int n = 0; n < 3; ++n)
                        if (auto* row = t.find(QStringLiteral("Pay_Gem_0")).script<Pay_Gem>()) row->Add_Button();
                    RA13_Shop* shop = script<RA13_Shop>(t);
                    shop->Buy_btn();
                    if (!t.find(QStringLiteral("Buy_Page/ConfirmPopUp")).isShown()) return false;
                    shop->ConfirmBuy();
                    return true;
                },
                buyView, QString(), QStringLiteral(R"({"success":true,"result":{"message_en":{"a":"x"}}})"),
                outcomes("dialog none; gems 5,6,0,0,0; rows 1", "dialog none; gems 5,6,0,0,0; rows 1",
                         "dialog " + m03 + "; gems 5,6,0,0,0; rows 1", "dialog none; gems 2,6,0,0,0; rows 1",
                         "dialog none; gems 2,6,0,0,0; rows 1")};
    // The gift catalogue: its type request runs without the overlay.
    out << Case{"RA6_Gift types", "3", kTypes, false,
                [](LoopbackServer& s, TestShell& t) {
                    s.answerSealed(kList, kListOk);
                    // The type answer handled last (the list's waits 0.2 s for the overlay), so the
                    // list's answer does not hide the type's panel.
                    s.delay(kTypes, 400);
                    return openScreen(t, "RA6_Gift");
                },
                giftView, QString(), QStringLiteral(R"({"success":true,"result":{"product_type":{"a":"x","b":"y"}}})"),
                outcomes("panel none; rows 1; options " + shopDesign + "; stock [(4)]",
                         "panel none; rows 1; options " + shopDesign + "; stock [(4)]",
                         "panel " + m03 + "; rows 1; options " + shopDesign + "; stock [(4)]",
                         "panel none; rows 1; options " + all + T("gift") + "; stock [(4)]",
                         "panel none; rows 1; options " + all + T("gift") + "; stock [(4)]")};
    out << Case{"RA6_Gift list", "3", kList, false,
                [](LoopbackServer& s, TestShell& t) {
                    s.answerSealed(kTypes, kTypesOk);
                    s.delay(kList, 120); // the list answer last: its panel is not hidden by the type's
                    return openScreen(t, "RA6_Gift");
                },
                giftView,
                QStringLiteral(
                    R"({"success":true,"result":{"product":[{"product_id":"p-1","name":"Pencil","product_path":"","gem_price":["NUM",0,0,0,0],"stock":"NUM","status":"bought"}]}})"),
                QStringLiteral(R"({"success":true,"result":{"product":{"a":{"name":"x"}}}})"),
                outcomes("panel none; rows 0; options " + giftTypes + "; stock []",
                         "panel none; rows 0; options " + giftTypes + "; stock []",
                         "panel " + m03 + "; rows 0; options " + giftTypes + "; stock []",
                         "panel none; rows 0; options " + giftTypes + "; stock []",
                         "panel none; rows 0; options " + giftTypes + "; stock []",
                         "panel none; rows 1; options " + giftTypes + "; stock []",
                         "panel none; rows 1; options " + giftTypes + "; stock []",
                         "panel none; rows 1; options " + giftTypes + "; stock []")};
    // The mission list: the tag request fills the drop-down, the tasks request the rows.
    out << Case{"RA5_Mission tags", "3", kTaskType, false,
                [](LoopbackServer& s, TestShell& t) {
                    s.answerSealed(kTasks, kTasksOk);
                    s.delay(kTaskType, 400); // handled after the tasks, whose answer hides the panel
                    return openScreen(t, "RA5_Mission");
                },
                missionView, QString(), QStringLiteral(R"({"success":true,"result":{"type":{"a":"學業","b":"健康"}}})"),
                outcomes("panel none; rows 1; options " + all + "; rewards [2]; kept 1",
                         "panel none; rows 1; options " + all + "; rewards [2]; kept 1",
                         "panel " + m03 + "; rows 1; options " + all + "; rewards [2]; kept 1",
                         "panel none; rows 1; options " + all + "; rewards [2]; kept 1",
                         "panel none; rows 1; options " + all + "; rewards [2]; kept 1")};
    out << Case{"RA5_Mission tasks", "3", kTasks, false,
                [](LoopbackServer& s, TestShell& t) {
                    s.answerSealed(kTaskType, kTaskTypeOk);
                    return openScreen(t, "RA5_Mission");
                },
                missionView,
                QStringLiteral(
                    R"({"success":true,"result":{"task":[{"task_id":"t-1","name":"Read","tag":"學業","reward_max":[3,"NUM",2,0,0],"reward_min":["NUM",0,1,0,0],"mission_level":[]}]}})"),
                QStringLiteral(R"({"success":true,"result":{"task":{"a":{"name":"x"},"b":{"name":"y"}}}})"),
                outcomes("panel none; rows 0; options " + missionTags + "; rewards []; kept 0",
                         "panel " + m06 + "; rows 0; options " + missionTags + "; rewards []; kept 0",
                         "panel " + m03 + "; rows 0; options " + missionTags + "; rewards []; kept 0",
                         "panel none; rows 0; options " + missionTags + "; rewards []; kept 0",
                         "panel none; rows 0; options " + missionTags + "; rewards []; kept 0",
                         "panel none; rows 1; options " + missionTags + "; rewards [--3,1-2]; kept 1",
                         "panel none; rows 1; options " + missionTags + "; rewards [--3,1-2]; kept 1",
                         "panel none; rows 1; options " + missionTags + "; rewards [--3,1-2]; kept 1")};
    // The details of a levelled mission of that list: no request of their own.
    out << Case{"RA5_1_Mission_Details levels", "2", kTasks, false,
                [](LoopbackServer& s, TestShell& t) {
                    s.answerSealed(kTaskType, kTaskTypeOk);
                    return openScreen(t, "RA5_Mission");
                },
                detailsView,
                QStringLiteral(
                    R"({"success":true,"result":{"task":[{"task_id":"t-1","name":"Read","tag":"學業","reward_max":[0,0,0,0,0],"reward_min":[0,0,0,0,0],"mission_level":[{"level_title":"One","level_reward":[1,"NUM",0,0,4]}]}]}})"),
                QStringLiteral(
                    R"({"success":true,"result":{"task":[{"task_id":"t-1","reward_max":[0,0,0,0,0],"mission_level":{"a":{"level_title":"x","level_reward":{"a":1}}}}]}})"),
                {{Kind::ListsAsObjects, "levels 0; awards []"},
                 {Kind::NumbersAsObjects, "levels 1; awards [1,4]"},
                 {Kind::Numbers1e308, "levels 1; awards [1,-,4]"},
                 {Kind::Fractions, "levels 1; awards [1,2.5,4]"}}};
    // The first page of the reward records (plain JSON), and the pages that follow.
    out << Case{"RA11_Record pages", "3", kPerPage, true,
                [](LoopbackServer&, TestShell& t) { return openScreen(t, "RA11_Record"); }, recordView,
                QStringLiteral(
                    R"({"success":true,"total_page":"NUM","result":[{"title_en":"Quiz","datetime":"2024-03-05 10:20:00","gem_num":[1,"NUM",0,0,2],"gem_name":["責任","禮儀","學業","活動","健康"]}]})"),
                QStringLiteral(R"({"success":true,"total_page":2,"result":{"a":{"title_en":"x"},"b":{"title_en":"y"}}})"),
                outcomes("status none; boxes 0; gems []", "status " + m04 + "; boxes 0; gems []",
                         "status " + m03 + "; boxes 0; gems []", "status " + m04 + "; boxes 0; gems []",
                         "status " + m04 + "; boxes 0; gems []", "status none; boxes 1; gems [1 R star,- E star,2 H star]",
                         "status none; boxes 1; gems [1 R star,- E star,2 H star]",
                         "status none; boxes 1; gems [1 R star,- E star,2 H star]")};
    // The plan list (plain JSON), and adding and completing a plan from its first row.
    out << Case{"RA15_My_Plan list", "3", kGetPlan, true,
                [](LoopbackServer&, TestShell& t) { return openScreen(t, "RA15_My_Plan"); }, planView,
                QStringLiteral(R"({"success":true,"result":{"message":[{"plan_text":"NUM","plan_id":"NUM","complete":"NUM"}]}})"),
                QStringLiteral(R"({"success":true,"result":{"message":{"a":{"plan_text":"x"}}}})"),
                outcomes("dialog none; rows 0; first none", "dialog none; rows 0; first none",
                         "dialog none; rows 0; first none", "dialog none; rows 5; first /",
                         "dialog none; rows 5; first /", R"(dialog none; rows 5; first {"x":1}/{"x":1})",
                         "dialog none; rows 5; first 1e+308/1e+308", "dialog none; rows 5; first 2.5/2.5")};
    out << Case{"RA15_My_Plan add", "3", kAddPlan, true,
                [](LoopbackServer& s, TestShell& t) {
                    s.answerPlain(kGetPlan, QStringLiteral(R"({"success":false,"reason":"Unable to get planning"})"));
                    if (!openScreen(t, "RA15_My_Plan")) return false;
                    if (!QTest::qWaitFor([&] { return planRows(t).size() == 5; }, 10000)) return false;
                    MyPlan* r = planRows(t).first();
                    r->MyPlan_1_btn();
                    r->MyPlan_InputField.setText(QStringLiteral("Tidy my desk"));
                    r->MyPlan_2_btn();
                    return true;
                },
                planView, QString(), QStringLiteral(R"({"success":true,"result":{"message":{"a":[]},"plan":{"b":1}}})"),
                outcomes("dialog none; rows 5; first /", "dialog null; rows 5; first Tidy my desk/null",
                         "dialog none; rows 5; first /", "dialog null; rows 5; first Tidy my desk/null",
                         R"(dialog {"a":[]}; rows 5; first Tidy my desk/{"b":1})")};
    out << Case{"RA15_My_Plan complete", "3", kDonePlan, true,
                [](LoopbackServer& s, TestShell& t) {
                    s.answerPlain(kGetPlan, kPlanOk);
                    if (!openScreen(t, "RA15_My_Plan")) return false;
                    if (!QTest::qWaitFor([&] { return planRows(t).size() == 5; }, 10000)) return false;
                    planRows(t).first()->MyPlan_4_btn();
                    return true;
                },
                planView, QString(), QStringLiteral(R"({"success":true,"result":{"message":{"a":[]}}})"),
                outcomes("dialog none; rows 5; first Read/7", "dialog null; rows 5; first Read/7",
                         "dialog none; rows 5; first Read/7", "dialog null; rows 5; first Read/7",
                         R"(dialog {"a":[]}; rows 5; first Read/7)")};
    // The gem ranking, with the grade request of its filter beside it.
    const QString rankNumbered = QStringLiteral(
        R"({"success":true,"result":{"user":{"ranking":"1","name_en":"Me","gem_num":"NUM"},"student":[{"ranking":"1","name_en":"Me","gem_num":"NUM"}]}})");
    const QString rankObjects = QStringLiteral(R"({"success":true,"result":{"user":[1],"student":{"a":{"gem_num":1}}}})");
    out << Case{"RA8_Ranking_A ranking", "3", kGemRank, false,
                [](LoopbackServer& s, TestShell& t) {
                    s.answerPlain(kGrades, kGradesOk);
                    return openScreen(t, "RA8_Ranking_A");
                },
                rankView, rankNumbered, rankObjects,
                outcomes("panel none; rows 0; counts []; own -", "panel " + m02 + "; rows 0; counts []; own -",
                         "panel " + m03 + "; rows 0; counts []; own -", "panel none; rows 0; counts []; own ",
                         "panel none; rows 0; counts []; own ", "panel none; rows 1; counts [-]; own -",
                         "panel none; rows 1; counts [-]; own -", "panel none; rows 1; counts [-]; own -")};
    out << Case{"RA9_Ranking_B ranking", "3", kTotalRank, false,
                [](LoopbackServer& s, TestShell& t) {
                    s.answerPlain(kGrades, kGradesOk);
                    return openScreen(t, "RA9_Ranking_B");
                },
                rankView, rankNumbered, rankObjects,
                outcomes("panel none; rows 0; counts []; own -", "panel " + m02 + "; rows 0; counts []; own -",
                         "panel " + m03 + "; rows 0; counts []; own -", "panel " + m02 + "; rows 0; counts []; own ",
                         "panel " + m02 + "; rows 0; counts []; own ", "panel none; rows 1; counts [-]; own -",
                         "panel none; rows 1; counts [-]; own -", "panel none; rows 1; counts [-]; own -")};
    // A gem button reloads the ranking over an honest first load, with rules of its own.
    out << Case{"RA8_Ranking_A reload", "3", kGemRank, false,
                [](LoopbackServer&, TestShell& t) {
                    auto* s = qobject_cast<RA8_Ranking_A*>(t.navigator().currentScript());
                    if (!s) return false;
                    s->Gem_2_btn();
                    return true;
                },
                rankView, rankNumbered, rankObjects,
                outcomes("panel none; rows 1; counts [9]; own 9", "panel none; rows 0; counts []; own 9",
                         "panel " + m02 + "; rows 0; counts []; own 9", "panel " + m02 + "; rows 0; counts []; own -",
                         "panel " + m02 + "; rows 0; counts []; own -", "panel none; rows 1; counts [-]; own -",
                         "panel none; rows 1; counts [-]; own -", "panel none; rows 1; counts [-]; own -"),
                [](LoopbackServer& s, TestShell& t) {
                    s.answerPlain(kGrades, kGradesOk);
                    s.answerSealed(kGemRank, kRankOk);
                    // Rows fill their texts once they first become active.
                    return openScreen(t, "RA8_Ranking_A") && settled(s) &&
                           QTest::qWaitFor([&] { return rankView(t) == "panel none; rows 1; counts [9]; own 9"; }, 5000);
                }};
    // The filter's plain GET of the grades, and the class list a grade choice asks for.
    out << Case{"RA8_Ranking_A grades", "3", kGrades, true,
                [](LoopbackServer& s, TestShell& t) {
                    s.answerSealed(kGemRank, kRankOk);
                    s.delay(kGrades, 400); // handled after the ranking, whose rows hide the panel
                    return openScreen(t, "RA8_Ranking_A");
                },
                filterView, QString(), QStringLiteral(R"({"success":true,"result":{"grade":{"a":{"grade_name_en":"x"}}}})"),
                outcomes("panel none; grades [" + designAll + "]; classes [" + designAll + "]",
                         "panel " + m02 + "; grades [" + designAll + "]; classes [" + designAll + "]",
                         "panel " + m03 + "; grades [" + designAll + "]; classes [" + designAll + "]",
                         "panel none; grades [" + all + "]; classes [" + all + "]",
                         "panel none; grades [" + all + "]; classes [" + all + "]")};
    out << Case{"RA8_Ranking_A classes", "3", kClasses, true,
                [](LoopbackServer& s, TestShell& t) {
                    s.answerSealed(kGemRank, kRankOk);
                    s.answerPlain(kGrades, kGradesOk);
                    if (!openScreen(t, "RA8_Ranking_A")) return false;
                    auto* f = script<Ranking_Filter>(t);
                    if (!QTest::qWaitFor([&] { return f->gradeAnswers == 1 && f->rankingsDone == 1; }, 10000)) return false;
                    f->gradesValueChanged(1);
                    return true;
                },
                filterView, QString(), QStringLiteral(R"({"success":true,"result":{"classroom":{"a":{"classroom_name":"x"}}}})"),
                outcomes("panel none; grades [" + all + ",P5]; classes [" + all + "]",
                         "panel none; grades [" + all + ",P5]; classes [" + all + "]",
                         "panel none; grades [" + all + ",P5]; classes [" + all + "]",
                         "panel none; grades [" + all + ",P5]; classes [" + all + "]",
                         "panel none; grades [" + all + ",P5]; classes [" + all + "]")};
    // The password change.
    const QString logout = QStringLiteral("\r\n") + T("pw_msg06");
    out << Case{"RA12_Change_Password", "3", kPassword, false,
                [](LoopbackServer&, TestShell& t) {
                    if (!openScreen(t, "RA12_Change_Password")) return false;
                    t.find(QStringLiteral("Now_Password")).setText(QStringLiteral("old-pass"));
                    t.find(QStringLiteral("New_Password")).setText(QStringLiteral("new-pass"));
                    t.find(QStringLiteral("Check_New_Password")).setText(QStringLiteral("new-pass"));
                    return QMetaObject::invokeMethod(t.find(QStringLiteral("GoToChange_Password_btn")).item(), "clicked");
                },
                passwordView, QString(), QStringLiteral(R"({"success":true,"result":{"message":{"a":1}}})"),
                outcomes("dialog none; closable -", "dialog " + m03 + "; closable yes", "dialog none; closable -",
                         "dialog " + logout + "; closable no", "dialog " + logout + "; closable no")};
    // The kiosk: its registration, and a scan once it runs.
    out << Case{"RAA5_Kiosk_Setup register", "2", kAddKiosk, false,
                [](LoopbackServer&, TestShell& t) {
                    RAA6_Kiosk_QR::kioskId.clear();
                    if (!openScreen(t, "RAA5_Kiosk_Setup")) return false;
                    script<RAA5_Kiosk_Setup>(t)->Submit();
                    return true;
                },
                kioskSetupView, QStringLiteral(R"({"success":true,"kiosk_id":"NUM"})"),
                QStringLiteral(R"({"success":true,"kiosk_id":{"a":1}})"),
                outcomes("screen RAA5_Kiosk_Setup; submitting yes; kiosk -",
                         "screen RAA6_Kiosk_QR; submitting -; kiosk ",
                         "screen RAA5_Kiosk_Setup; submitting no; kiosk -",
                         "screen RAA6_Kiosk_QR; submitting -; kiosk ",
                         R"(screen RAA6_Kiosk_QR; submitting -; kiosk {"a":1})",
                         R"(screen RAA6_Kiosk_QR; submitting -; kiosk {"x":1})",
                         "screen RAA6_Kiosk_QR; submitting -; kiosk 1e+308",
                         "screen RAA6_Kiosk_QR; submitting -; kiosk 2.5")};
    out << Case{"RAA6_Kiosk_QR scan", "2", kScan, false,
                [](LoopbackServer&, TestShell& t) {
                    RAA6_Kiosk_QR::kioskId = QStringLiteral("17");
                    RAA6_Kiosk_QR::gemCounts = {1, 0, 0, 0, 0};
                    if (!openScreen(t, "RAA6_Kiosk_QR")) return false;
                    auto* s = script<RAA6_Kiosk_QR>(t);
                    if (!s || !s->barcodeReader) return false;
                    emit s->barcodeReader->decoded(QStringLiteral("S-30031"));
                    return true;
                },
                scanView, QString(), QStringLiteral(R"({"success":false,"msg":{"a":1}})"),
                outcomes("feedback none; message none; paused yes", "feedback success; message none; paused yes",
                         "feedback fail; message ; paused yes", "feedback success; message none; paused yes",
                         "feedback fail; message ; paused yes")};
    return out;
}
} // namespace

class TestHostileScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<Env> env;
    std::unique_ptr<TestShell> shell;

private slots:
    void initTestCase() {
        prepareScreens({"RA2_Login", "RA3_Main", "RAA1_Main", "RA7_Select_Ranking", "RAA2_Select_Reward", "RA10_Info"});
        env = std::make_unique<Env>();
        QVERIFY2(env->ok(), qPrintable(env->error()));
        shell = std::make_unique<TestShell>(QSize(540, 960));
        CameraSources::useMediaFile({});
        CameraSources::setNoCamera(true);
        RA12_Change_Password::logoutDelay = 3600; // the countdown never ends within a row
        AppLog::setVerbose(true);
        previousHandler = qInstallMessageHandler(countRoutineEnds);
    }
    void cleanupTestCase() {
        qInstallMessageHandler(previousHandler);
        AppLog::setVerbose(false);
        shell.reset();
        env.reset();
    }

    void answers_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        const QList<Case> all = cases();
        // SG_HOSTILE_PART "k/n" runs the k-th of n shares of the cases, so ctest can run the
        // shares side by side; unset, every case runs.
        const QStringList part = qEnvironmentVariable("SG_HOSTILE_PART").split(QLatin1Char('/'));
        const int n = part.size() == 2 ? std::max(1, part[1].toInt()) : 1;
        const int k = part.size() == 2 ? std::clamp(part[0].toInt(), 1, n) : 1;
        for (int i = (k - 1) * int(all.size()) / n; i < k * int(all.size()) / n; ++i)
            for (int k = 0; k <= int(Kind::Fractions); ++k)
                if (all[i].expect.contains(Kind(k)))
                    QTest::addRow("%s: %s", all[i].name, kindName(Kind(k))) << i << k << all[i].expect.value(Kind(k));
    }
    void answers() {
        QFETCH(int, index);
        QFETCH(int, kind);
        QFETCH(QString, expected);
        static const QList<Case> all = cases();
        const Case& c = all[index];
        signIn(QString::fromLatin1(c.identity));
        storeGemKinds({"Responsibility", "Etiquette", "Academics", "Co-curriculars", "Health"});
        user_info::mission_dict.clear();
        LoopbackServer& server = *env->server;
        // Honest answers for every request, then the one under test.
        for (const QString& p : {kTypes, kList, kTaskType, kGrades})
            server.delay(p, 0);
        server.answerPlain(kGrades, kGradesOk);
        const QString answer = answerFor(c, Kind(kind));
        // From a blank screen, so that opening the screen of the row waits for a fresh one.
        QVERIFY(shell->open(QStringLiteral("RA2_Login")));
        server.clearRequests();
        routinesEnded = 0;
        if (c.prime) {
            QVERIFY(c.prime(server, *shell));
            server.clearRequests();
            routinesEnded = 0;
        }
        // The start sets the answers of the screen's other requests, never this one's.
        if (c.plain)
            server.answerPlain(c.path, answer);
        else
            server.answerSealed(c.path, answer);
        QVERIFY(c.start(server, *shell));
        QVERIFY2(settled(server), qPrintable(QStringLiteral("requests %1, ended %2").arg(server.requests().size()).arg(int(routinesEnded))));
        if (QLatin1String(c.name).startsWith(QLatin1String("RA5_1")) && !user_info::mission_dict.isEmpty()) {
            user_info::mission_num = 0;
            QVERIFY(shell->open(QStringLiteral("RA5_1_Mission_Details")));
        }
        // Rows fill their texts once they first become active, a turn of the event loop later.
        QTRY_COMPARE_WITH_TIMEOUT(c.seen(*shell), expected, 3000);
    }

};

QTEST_MAIN(TestHostileScreens)
#include "test_hostile_screens.moc"
