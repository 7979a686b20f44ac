// The hostile answer table, first half: the shop and its purchase, the gifts, the missions and
// their details, and the records.

#include "test_hostile_screens_views.h"

#include "Refusals.h"

namespace hostile_test {
QList<Case> shopMissionAndRecordCases() {
    QList<Case> out;
    const QString m02 = T("msg02"), m03 = T("msg03"), m04 = T("msg04"), m06 = T("msg06");
    const QString shopMsg01 = T("Shop_msg01");
    const QString all = T("all");
    const QString shopDesign = QStringLiteral("All/Stationery/Snacks"); // the drop-down before any answer
    const QString shopTypes = all + QStringLiteral("/Stationery");
    const QString giftTypes = all + T("gift") + QStringLiteral("/Stationery");
    const QString missionTags = all + QStringLiteral("/Academics");
    const QString designAll = QStringLiteral("All 全部"); // the ranking filter before any answer
    const QString kListTwo = QStringLiteral(
        R"({"success":true,"result":{"product":[{"product_id":"p-1","name":"Pencil","product_path":"","gem_price":[3,0,0,0,0],"stock":4,"status":"available"},{"product_id":"p-2","name":"Ruler","product_path":"","gem_price":[2,0,0,0,0],"stock":1,"status":"available"}]}})");

    // The product types of the shop: the list follows a success.
    out << Case{"RA13_Shop types",
                "3",
                kTypes,
                false,
                [](LoopbackServer& s, TestShell& t) { return openShopWith(s, t, QString(), kListOk); },
                shopView,
                QString(),
                QStringLiteral(R"({"success":true,"result":{"product_type":{"a":"x","b":"y"}}})"),
                outcomes("panel none; rows 1; options " + shopDesign + "; price 3 stock: 4",
                         "panel none; rows 1; options " + shopDesign + "; price 3 stock: 4",
                         "panel " + m03 + "; rows 1; options " + shopDesign + "; price 3 stock: 4",
                         "panel none; rows 1; options " + all + "; price 3 stock: 4",
                         "panel none; rows 1; options " + all + "; price 3 stock: 4")};
    // The product list, asked for twice at the opening.
    out << Case{
        "RA13_Shop list",
        "3",
        kList,
        false,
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
    // The purchase from the buy page: 3 gems of the first kind for a product of price 3. The list
    // has two rows by the time the answer comes, so "rows 2" says the list was asked for again.
    Case purchase{"RA13_Shop purchase",
                  "3",
                  kBuy,
                  false,
                  [kListTwo](LoopbackServer& s, TestShell& t) {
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
                      s.answerSealed(kList, kListTwo);
                      shop->ConfirmBuy();
                      return true;
                  },
                  buyView,
                  QString(),
                  QStringLiteral(R"({"success":true,"result":{"message_en":{"a":"x"}}})"),
                  outcomes("dialog none; gems 5,6,0,0,0; rows 1", "dialog none; gems 5,6,0,0,0; rows 1",
                           "dialog ; gems 5,6,0,0,0; rows 2", "dialog ; gems 2,6,0,0,0; rows 2",
                           R"(dialog {"a":"x"}; gems 2,6,0,0,0; rows 2)")};
    purchase.expect.insert(Kind::SuccessObject, R"(dialog {"x":1}; gems 5,6,0,0,0; rows 2)");
    const QString notThePrice = QString::fromLatin1(kReasonNotThePrice);
    purchase.more = {
        {"refused in the server's words",
         QStringLiteral(R"({"success":false,"result":"","reason":"%1","reason_en":"%1","reason_tc":"價格不符"})")
             .arg(notThePrice),
         "dialog " + notThePrice + "; gems 5,6,0,0,0; rows 2"},
        {"refused, reason_en a number", R"({"success":false,"reason":"x","reason_en":7})",
         "dialog 7; gems 5,6,0,0,0; rows 2"},
        {"refused without reason_en", R"({"success":false,"reason":"Sold out"})", "dialog ; gems 5,6,0,0,0; rows 2"},
        {"success a number", R"({"success":1,"result":{"message_en":"Bought"},"reason_en":"Not bought"})",
         "dialog Not bought; gems 5,6,0,0,0; rows 2"},
        {"bought", R"({"success":true,"result":{"message":"成功換領 Pencil","message_en":"You have redeemed Pencil"}})",
         "dialog You have redeemed Pencil; gems 2,6,0,0,0; rows 2"},
        {"bought, message_en empty", R"({"success":true,"result":{"message":"x","message_en":""}})",
         "dialog ; gems 2,6,0,0,0; rows 2"},
        {"success, result empty text", R"({"success":true,"result":""})", "dialog none; gems 5,6,0,0,0; rows 1"},
    };
    out << purchase;
    // The gift catalogue: its type request runs without the overlay.
    out << Case{"RA6_Gift types",
                "3",
                kTypes,
                false,
                [](LoopbackServer& s, TestShell& t) {
                    s.answerSealed(kList, kListOk);
                    // The type answer handled last (the list's waits 0.2 s for the overlay), so the
                    // list's answer does not hide the type's panel.
                    s.delay(kTypes, 400);
                    return openScreen(t, "RA6_Gift");
                },
                giftView,
                QString(),
                QStringLiteral(R"({"success":true,"result":{"product_type":{"a":"x","b":"y"}}})"),
                outcomes("panel none; rows 1; options " + shopDesign + "; stock [(4)]",
                         "panel none; rows 1; options " + shopDesign + "; stock [(4)]",
                         "panel " + m03 + "; rows 1; options " + shopDesign + "; stock [(4)]",
                         "panel none; rows 1; options " + all + T("gift") + "; stock [(4)]",
                         "panel none; rows 1; options " + all + T("gift") + "; stock [(4)]")};
    out << Case{
        "RA6_Gift list",
        "3",
        kList,
        false,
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
    out << Case{"RA5_Mission tags",
                "3",
                kTaskType,
                false,
                [](LoopbackServer& s, TestShell& t) {
                    s.answerSealed(kTasks, kTasksOk);
                    s.delay(kTaskType, 400); // handled after the tasks, whose answer hides the panel
                    return openScreen(t, "RA5_Mission");
                },
                missionView,
                QString(),
                QStringLiteral(R"({"success":true,"result":{"type":{"a":"學業","b":"健康"}}})"),
                outcomes("panel none; rows 1; options " + all + "; rewards [2]; kept 1",
                         "panel none; rows 1; options " + all + "; rewards [2]; kept 1",
                         "panel " + m03 + "; rows 1; options " + all + "; rewards [2]; kept 1",
                         "panel none; rows 1; options " + all + "; rewards [2]; kept 1",
                         "panel none; rows 1; options " + all + "; rewards [2]; kept 1")};
    out << Case{
        "RA5_Mission tasks",
        "3",
        kTasks,
        false,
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
    out << Case{
        "RA5_1_Mission_Details levels",
        "2",
        kTasks,
        false,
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
    out << Case{
        "RA11_Record pages",
        "3",
        kPerPage,
        true,
        [](LoopbackServer&, TestShell& t) { return openScreen(t, "RA11_Record"); },
        recordView,
        QStringLiteral(
            R"({"success":true,"total_page":"NUM","result":[{"title_en":"Quiz","datetime":"2024-03-05 10:20:00","gem_num":[1,"NUM",0,0,2],"gem_name":["責任","禮儀","學業","活動","健康"]}]})"),
        QStringLiteral(R"({"success":true,"total_page":2,"result":{"a":{"title_en":"x"},"b":{"title_en":"y"}}})"),
        outcomes("status none; boxes 0; gems []", "status " + m04 + "; boxes 0; gems []",
                 "status " + m03 + "; boxes 0; gems []", "status " + m04 + "; boxes 0; gems []",
                 "status " + m04 + "; boxes 0; gems []", "status none; boxes 1; gems [1 R star,- E star,2 H star]",
                 "status none; boxes 1; gems [1 R star,- E star,2 H star]",
                 "status none; boxes 1; gems [1 R star,- E star,2 H star]")};
    return out;
}
} // namespace hostile_test
