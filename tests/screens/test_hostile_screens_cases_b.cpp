// The hostile answer table, second half: the plans, the rankings and their filter, the password
// change and the kiosk.

#include "test_hostile_screens_views.h"

namespace hostile_test {
QList<Case> planRankingAndKioskCases() {
    QList<Case> out;
    const QString m02 = T("msg02"), m03 = T("msg03");
    const QString all = T("all");
    const QString designAll = QStringLiteral("All 全部"); // the ranking filter before any answer

    // The plan list (plain JSON), and adding and completing a plan from its first row.
    out << Case{"RA15_My_Plan list",
                "3",
                kGetPlan,
                true,
                [](LoopbackServer&, TestShell& t) { return openScreen(t, "RA15_My_Plan"); },
                planView,
                QStringLiteral(
                    R"({"success":true,"result":{"message":[{"plan_text":"NUM","plan_id":"NUM","complete":"NUM"}]}})"),
                QStringLiteral(R"({"success":true,"result":{"message":{"a":{"plan_text":"x"}}}})"),
                outcomes("dialog none; rows 0; first none", "dialog none; rows 0; first none",
                         "dialog none; rows 0; first none", "dialog none; rows 5; first /",
                         "dialog none; rows 5; first /", R"(dialog none; rows 5; first {"x":1}/{"x":1})",
                         "dialog none; rows 5; first 1e+308/1e+308", "dialog none; rows 5; first 2.5/2.5")};
    out << Case{"RA15_My_Plan add",
                "3",
                kAddPlan,
                true,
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
                planView,
                QString(),
                QStringLiteral(R"({"success":true,"result":{"message":{"a":[]},"plan":{"b":1}}})"),
                outcomes("dialog none; rows 5; first /", "dialog null; rows 5; first Tidy my desk/null",
                         "dialog none; rows 5; first /", "dialog null; rows 5; first Tidy my desk/null",
                         R"(dialog {"a":[]}; rows 5; first Tidy my desk/{"b":1})")};
    out << Case{"RA15_My_Plan complete",
                "3",
                kDonePlan,
                true,
                [](LoopbackServer& s, TestShell& t) {
                    s.answerPlain(kGetPlan, kPlanOk);
                    if (!openScreen(t, "RA15_My_Plan")) return false;
                    if (!QTest::qWaitFor([&] { return planRows(t).size() == 5; }, 10000)) return false;
                    planRows(t).first()->MyPlan_4_btn();
                    return true;
                },
                planView,
                QString(),
                QStringLiteral(R"({"success":true,"result":{"message":{"a":[]}}})"),
                outcomes("dialog none; rows 5; first Read/7", "dialog null; rows 5; first Read/7",
                         "dialog none; rows 5; first Read/7", "dialog null; rows 5; first Read/7",
                         R"(dialog {"a":[]}; rows 5; first Read/7)")};
    // The gem ranking, with the grade request of its filter beside it.
    const QString rankNumbered = QStringLiteral(
        R"({"success":true,"result":{"user":{"ranking":"1","name_en":"Me","gem_num":"NUM"},"student":[{"ranking":"1","name_en":"Me","gem_num":"NUM"}]}})");
    const QString rankObjects =
        QStringLiteral(R"({"success":true,"result":{"user":[1],"student":{"a":{"gem_num":1}}}})");
    out << Case{"RA8_Ranking_A ranking",
                "3",
                kGemRank,
                false,
                [](LoopbackServer& s, TestShell& t) {
                    s.answerPlain(kGrades, kGradesOk);
                    return openScreen(t, "RA8_Ranking_A");
                },
                rankView,
                rankNumbered,
                rankObjects,
                outcomes("panel none; rows 0; counts []; own -", "panel " + m02 + "; rows 0; counts []; own -",
                         "panel " + m03 + "; rows 0; counts []; own -", "panel none; rows 0; counts []; own ",
                         "panel none; rows 0; counts []; own ", "panel none; rows 1; counts [-]; own -",
                         "panel none; rows 1; counts [-]; own -", "panel none; rows 1; counts [-]; own -")};
    out << Case{"RA9_Ranking_B ranking",
                "3",
                kTotalRank,
                false,
                [](LoopbackServer& s, TestShell& t) {
                    s.answerPlain(kGrades, kGradesOk);
                    return openScreen(t, "RA9_Ranking_B");
                },
                rankView,
                rankNumbered,
                rankObjects,
                outcomes("panel none; rows 0; counts []; own -", "panel " + m02 + "; rows 0; counts []; own -",
                         "panel " + m03 + "; rows 0; counts []; own -", "panel " + m02 + "; rows 0; counts []; own ",
                         "panel " + m02 + "; rows 0; counts []; own ", "panel none; rows 1; counts [-]; own -",
                         "panel none; rows 1; counts [-]; own -", "panel none; rows 1; counts [-]; own -")};
    // A gem button reloads the ranking over an honest first load, with rules of its own.
    out << Case{"RA8_Ranking_A reload",
                "3",
                kGemRank,
                false,
                [](LoopbackServer&, TestShell& t) {
                    auto* s = qobject_cast<RA8_Ranking_A*>(t.navigator().currentScript());
                    if (!s) return false;
                    s->Gem_2_btn();
                    return true;
                },
                rankView,
                rankNumbered,
                rankObjects,
                outcomes("panel none; rows 1; counts [9]; own 9", "panel none; rows 0; counts []; own 9",
                         "panel " + m02 + "; rows 0; counts []; own 9", "panel " + m02 + "; rows 0; counts []; own -",
                         "panel " + m02 + "; rows 0; counts []; own -", "panel none; rows 1; counts [-]; own -",
                         "panel none; rows 1; counts [-]; own -", "panel none; rows 1; counts [-]; own -"),
                [](LoopbackServer& s, TestShell& t) {
                    s.answerPlain(kGrades, kGradesOk);
                    s.answerSealed(kGemRank, kRankOk);
                    // Rows fill their texts once they first become active.
                    return openScreen(t, "RA8_Ranking_A") && settled(s) &&
                           QTest::qWaitFor([&] { return rankView(t) == "panel none; rows 1; counts [9]; own 9"; },
                                           5000);
                }};
    // The filter's plain GET of the grades, and the class list a grade choice asks for.
    out << Case{"RA8_Ranking_A grades",
                "3",
                kGrades,
                true,
                [](LoopbackServer& s, TestShell& t) {
                    s.answerSealed(kGemRank, kRankOk);
                    s.delay(kGrades, 400); // handled after the ranking, whose rows hide the panel
                    return openScreen(t, "RA8_Ranking_A");
                },
                filterView,
                QString(),
                QStringLiteral(R"({"success":true,"result":{"grade":{"a":{"grade_name_en":"x"}}}})"),
                outcomes("panel none; grades [" + designAll + "]; classes [" + designAll + "]",
                         "panel " + m02 + "; grades [" + designAll + "]; classes [" + designAll + "]",
                         "panel " + m03 + "; grades [" + designAll + "]; classes [" + designAll + "]",
                         "panel none; grades [" + all + "]; classes [" + all + "]",
                         "panel none; grades [" + all + "]; classes [" + all + "]")};
    out << Case{"RA8_Ranking_A classes",
                "3",
                kClasses,
                true,
                [](LoopbackServer& s, TestShell& t) {
                    s.answerSealed(kGemRank, kRankOk);
                    s.answerPlain(kGrades, kGradesOk);
                    if (!openScreen(t, "RA8_Ranking_A")) return false;
                    auto* f = script<Ranking_Filter>(t);
                    if (!QTest::qWaitFor([&] { return f->gradeAnswers == 1 && f->rankingsDone == 1; }, 10000))
                        return false;
                    f->gradesValueChanged(1);
                    return true;
                },
                filterView,
                QString(),
                QStringLiteral(R"({"success":true,"result":{"classroom":{"a":{"classroom_name":"x"}}}})"),
                outcomes("panel none; grades [" + all + ",P5]; classes [" + all + "]",
                         "panel none; grades [" + all + ",P5]; classes [" + all + "]",
                         "panel none; grades [" + all + ",P5]; classes [" + all + "]",
                         "panel none; grades [" + all + ",P5]; classes [" + all + "]",
                         "panel none; grades [" + all + ",P5]; classes [" + all + "]")};
    // The password change.
    const QString logout = QStringLiteral("\r\n") + T("pw_msg06");
    Case password{"RA12_Change_Password",
                  "3",
                  kPassword,
                  false,
                  [](LoopbackServer&, TestShell& t) {
                      if (!openScreen(t, "RA12_Change_Password")) return false;
                      t.find(QStringLiteral("Now_Password")).setText(QStringLiteral("old-pass"));
                      t.find(QStringLiteral("New_Password")).setText(QStringLiteral("new-pass"));
                      t.find(QStringLiteral("Check_New_Password")).setText(QStringLiteral("new-pass"));
                      return QMetaObject::invokeMethod(t.find(QStringLiteral("GoToChange_Password_btn")).item(),
                                                       "clicked");
                  },
                  passwordView,
                  QString(),
                  QStringLiteral(R"({"success":true,"result":{"message":{"a":1}}})"),
                  outcomes("dialog none; closable -", "dialog ; closable yes", "dialog none; closable -",
                           "dialog " + logout + "; closable no", R"(dialog {"a":1})" + logout + "; closable no")};
    password.expect.insert(Kind::SuccessObject, "dialog [1]; closable yes");
    password.more = {
        {"refused with a reason", R"({"success":false,"reason":"Wrong password"})",
         "dialog Wrong password; closable yes"},
        {"refused, reason the word false", R"({"success":false,"reason":"false"})", "dialog none; closable -"},
        {"refused, reason false", R"({"success":false,"reason":false})", "dialog none; closable -"},
        {"refused, reason a number", R"({"success":false,"reason":7})", "dialog 7; closable yes"},
        {"success the text TRUE", R"({"success":"TRUE","result":{"message":"x"},"reason":"Not changed"})",
         "dialog Not changed; closable yes"},
        {"no result, a reason", R"({"success":true,"result":"","reason":"Try later"})",
         "dialog Try later; closable yes"},
        {"no result, reason an object", R"({"success":true,"reason":{"a":1}})", R"(dialog {"a":1}; closable yes)"},
        {"changed", R"({"success":true,"result":{"message":"Password changed"}})",
         "dialog Password changed" + logout + "; closable no"},
    };
    out << password;
    // The kiosk: its registration, and a scan once it runs.
    out << Case{
        "RAA5_Kiosk_Setup register",
        "2",
        kAddKiosk,
        false,
        [](LoopbackServer&, TestShell& t) {
            RAA6_Kiosk_QR::kioskId.clear();
            if (!openScreen(t, "RAA5_Kiosk_Setup")) return false;
            script<RAA5_Kiosk_Setup>(t)->Submit();
            return true;
        },
        kioskSetupView,
        QStringLiteral(R"({"success":true,"kiosk_id":"NUM"})"),
        QStringLiteral(R"({"success":true,"kiosk_id":{"a":1}})"),
        outcomes("screen RAA5_Kiosk_Setup; submitting yes; kiosk -", "screen RAA6_Kiosk_QR; submitting -; kiosk ",
                 "screen RAA5_Kiosk_Setup; submitting no; kiosk -", "screen RAA6_Kiosk_QR; submitting -; kiosk ",
                 R"(screen RAA6_Kiosk_QR; submitting -; kiosk {"a":1})",
                 R"(screen RAA6_Kiosk_QR; submitting -; kiosk {"x":1})",
                 "screen RAA6_Kiosk_QR; submitting -; kiosk 1e+308", "screen RAA6_Kiosk_QR; submitting -; kiosk 2.5")};
    Case scan{"RAA6_Kiosk_QR scan",
              "2",
              kScan,
              false,
              [](LoopbackServer&, TestShell& t) {
                  RAA6_Kiosk_QR::kioskId = QStringLiteral("17");
                  RAA6_Kiosk_QR::gemCounts = {1, 0, 0, 0, 0};
                  if (!openScreen(t, "RAA6_Kiosk_QR")) return false;
                  auto* s = script<RAA6_Kiosk_QR>(t);
                  if (!s || !s->barcodeReader) return false;
                  emit s->barcodeReader->decoded(QStringLiteral("S-30031"));
                  return true;
              },
              scanView,
              QString(),
              QStringLiteral(R"({"success":false,"msg":{"a":1}})"),
              outcomes("feedback none; message none; paused yes", "feedback success; message none; paused yes",
                       "feedback fail; message ; paused yes", "feedback success; message none; paused yes",
                       R"(feedback fail; message {"a":1}; paused yes)")};
    scan.expect.insert(Kind::SuccessObject, R"(feedback fail; message {"x":1}; paused yes)");
    scan.more = {
        {"refused with the server's words", R"({"success":false,"msg":"The kiosk's time is over"})",
         "feedback fail; message The kiosk's time is over; paused yes"},
        {"refused, msg a number", R"({"success":false,"msg":7})", "feedback fail; message 7; paused yes"},
        {"success a number", R"({"success":1,"msg":"Not awarded"})", "feedback fail; message Not awarded; paused yes"},
    };
    out << scan;
    return out;
}
} // namespace hostile_test
