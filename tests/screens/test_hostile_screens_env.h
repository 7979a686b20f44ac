#pragma once
// What the hostile answer table is made of: the kinds of answer no honest server sends, the
// honest answers for the requests a row does not test, and a case of the table.

#include "EndpointTable.h"
#include "test_home_env.h"

#include "CameraFeed.h"
#include "MyPlan.h"
#include "Pay_Gem.h"
#include "PlanRows.h"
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

namespace hostile_test {
// Every routine writes one network log line starting with its path when it ends, however it
// ends; counting them tells when the answers of a row have all been handled.
inline std::atomic<int> routinesEnded{0};
inline QtMessageHandler previousHandler = nullptr;
inline void countRoutineEnds(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // An answer that is not JSON writes its text first, then this line: one end, not two.
    if (context.category && qstrcmp(context.category, "schoolgems.net") == 0 &&
        text.startsWith(QLatin1String("/api/")) && !text.endsWith(QLatin1String(" answer is not a JSON object")))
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

inline QString huge() {
    return QStringLiteral(R"({"success":true,"result":{"pad":"%1"}})")
        .arg(QString(int(Transport::kMaxAnswerBytes), QLatin1Char('a')));
}
inline QString nested(int depth) {
    return QString(depth, QLatin1Char('[')) + QString(depth, QLatin1Char(']'));
}
// `text` with every "NUM" replaced by a raw JSON value.
inline QString withNum(QString text, const QString& num) {
    return text.replace(QLatin1String("\"NUM\""), num);
}
inline QString T(const char* key) {
    return Language::text(QString::fromLatin1(key));
}

// The text of every shown element under `e` whose name matches.
inline QStringList shownTexts(const UiElement& e, const QRegularExpression& name) {
    QStringList out;
    if (!e.isShown()) return out;
    for (const UiElement& c : e.children()) {
        if (name.match(c.name()).hasMatch() && c.isShown()) out << c.text();
        out << shownTexts(c, name);
    }
    return out;
}
// A message panel's text ("none" while hidden): its child `Text`, else the first text below it.
inline QString panelText(const UiElement& panel) {
    if (!panel.isShown()) return QStringLiteral("none");
    if (const UiElement text = panel.find(QStringLiteral("Text"))) return text.text();
    return panel.textBelow().text();
}
inline int namedChildren(const UiElement& list, const QString& name) {
    int n = 0;
    for (const UiElement& c : list.children())
        n += c.name() == name && c.isShown();
    return n;
}
// The message dialogs open on the screen, newest last.
inline void dialogs(QQuickItem* item, QList<UiElement>& out) {
    if (!item || !item->isVisible()) return;
    if (UiElement(item).script<MessageBox>()) out << UiElement(item);
    for (QQuickItem* c : item->childItems())
        dialogs(c, out);
}
inline UiElement lastDialog(TestShell& t) {
    QList<UiElement> out;
    dialogs(t.navigator().currentRoot().item(), out);
    return out.isEmpty() ? UiElement() : out.last();
}
inline QString dialogOrNone(TestShell& t) {
    const UiElement d = lastDialog(t);
    return d ? d.script<MessageBox>()->message : QStringLiteral("none");
}
template <class S> S* script(TestShell& t) {
    return qobject_cast<S*>(t.navigator().currentScript());
}

const QString kTypes = QString::fromLatin1(endpointPath(Endpoint::ProductType));
const QString kList = QString::fromLatin1(endpointPath(Endpoint::Shop));
const QString kBuy = QString::fromLatin1(endpointPath(Endpoint::BuyItem));
const QString kTaskType = QString::fromLatin1(endpointPath(Endpoint::TaskType));
const QString kTasks = QString::fromLatin1(endpointPath(Endpoint::Tasks));
const QString kPerPage = QString::fromLatin1(endpointPath(Endpoint::RewardPerPage));
const QString kGetPlan = QString::fromLatin1(endpointPath(Endpoint::GetPlanning));
const QString kAddPlan = QString::fromLatin1(endpointPath(Endpoint::AddPlanning));
const QString kDonePlan = QString::fromLatin1(endpointPath(Endpoint::CompletePlanning));
const QString kGrades = QString::fromLatin1(endpointPath(Endpoint::SchoolGrades));
const QString kClasses = QString::fromLatin1(endpointPath(Endpoint::SchoolClassList));
const QString kGemRank = QString::fromLatin1(endpointPath(Endpoint::GemRanking));
const QString kTotalRank = QString::fromLatin1(endpointPath(Endpoint::TotalRanking));
const QString kPassword = QString::fromLatin1(endpointPath(Endpoint::ChangePassword));
const QString kAddKiosk = QString::fromLatin1(endpointPath(Endpoint::AddKiosk));
const QString kScan = QString::fromLatin1(endpointPath(Endpoint::ScanKiosk));

// Honest answers for the requests a row does not test.
const QString kTypesOk = QStringLiteral(R"({"success":true,"result":{"product_type":["Stationery"]}})");
const QString kListOk = QStringLiteral(
    R"({"success":true,"result":{"product":[{"product_id":"p-1","name":"Pencil","product_path":"","gem_price":[3,0,0,0,0],"stock":4,"status":"available"}]}})");
const QString kTaskTypeOk = QStringLiteral(R"({"success":true,"result":{"type":["學業"]}})");
const QString kTasksOk = QStringLiteral(
    R"({"success":true,"result":{"task":[{"task_id":"t-1","name":"Read","info":"a book","tag":"學業","repeat_mission":"","reward_max":[2,0,0,0,0],"reward_min":[0,0,0,0,0],"mission_level":[]}]}})");
const QString kPlanOk =
    QStringLiteral(R"({"success":true,"result":{"message":[{"plan_text":"Read","plan_id":"7","complete":0}]}})");
const QString kGradesOk =
    QStringLiteral(R"({"success":true,"result":{"grade":[{"grade_name_en":"P5","grade_id":"g5"}]}})");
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
    // Answers of this request's own, honest or not, each with the view it gives.
    struct More {
        const char* what;
        QString answer, expected;
    };
    QList<More> more{};
};
// The rows of `Case::more` follow the kinds in the table's numbering.
inline constexpr int kFirstMore = 100;

// Most rows of a case expect the same, so a case lists its distinct outcomes.
inline QHash<Kind, QString> outcomes(const QString& unreadable, const QString& noResult, const QString& notTrue,
                                     const QString& resultNumber, const QString& objects,
                                     const QString& numObjects = {}, const QString& num1e308 = {},
                                     const QString& fractions = {}) {
    QHash<Kind, QString> e{{Kind::TooBig, unreadable},         {Kind::Deep, unreadable},
                           {Kind::DeepResult, unreadable},     {Kind::NotJson, unreadable},
                           {Kind::TopArray, unreadable},       {Kind::NoResult, noResult},
                           {Kind::SuccessText, notTrue},       {Kind::SuccessObject, notTrue},
                           {Kind::ResultNumber, resultNumber}, {Kind::ListsAsObjects, objects}};
    if (!numObjects.isNull()) e.insert(Kind::NumbersAsObjects, numObjects);
    if (!num1e308.isNull()) e.insert(Kind::Numbers1e308, num1e308);
    if (!fractions.isNull()) e.insert(Kind::Fractions, fractions);
    return e;
}

inline QString answerFor(const Case& c, Kind k) {
    switch (k) {
    case Kind::TooBig:
        return huge();
    case Kind::Deep:
        return nested(100000);
    case Kind::DeepResult:
        return QStringLiteral(R"({"success":true,"result":%1})").arg(nested(5000));
    case Kind::NotJson:
        return QStringLiteral("<html>oops</html>");
    case Kind::TopArray:
        return QStringLiteral("[1,2,3]");
    case Kind::NoResult:
        return QStringLiteral(R"({"success":true})");
    case Kind::SuccessText:
        return QStringLiteral(R"({"success":"true","result":{}})");
    case Kind::SuccessObject:
        return QStringLiteral(R"({"success":{"x":1},"reason":[1],"reason_en":{"x":1},"msg":{"x":1}})");
    case Kind::ResultNumber:
        return QStringLiteral(R"({"success":true,"result":1e308,"total_page":1e308})");
    case Kind::ListsAsObjects:
        return c.objects;
    case Kind::NumbersAsObjects:
        return withNum(c.numbered, QStringLiteral(R"({"x":1})"));
    case Kind::Numbers1e308:
        return withNum(c.numbered, QStringLiteral("1e308"));
    case Kind::Fractions:
        return withNum(c.numbered, QStringLiteral("2.5"));
    }
    return {};
}
inline const char* kindName(Kind k) {
    switch (k) {
    case Kind::TooBig:
        return "over the size cap";
    case Kind::Deep:
        return "nested 100000 deep";
    case Kind::DeepResult:
        return "result nested 5000 deep";
    case Kind::NotJson:
        return "not JSON";
    case Kind::TopArray:
        return "top level an array";
    case Kind::NoResult:
        return "no result";
    case Kind::SuccessText:
        return "success the text true";
    case Kind::SuccessObject:
        return "success, reasons as objects";
    case Kind::ResultNumber:
        return "result 1e308";
    case Kind::ListsAsObjects:
        return "lists as objects";
    case Kind::NumbersAsObjects:
        return "numbers as objects";
    case Kind::Numbers1e308:
        return "numbers 1e308";
    case Kind::Fractions:
        return "numbers as fractions";
    }
    return "";
}
} // namespace hostile_test
