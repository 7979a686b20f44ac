#include "texts/Texts.h"

#include <QHash>
#include <QLoggingCategory>

#include <array>

namespace texts {
namespace {
// English word for word as the server has always said it (tests, scripts and the README quote it);
// the Chinese beside it. Keys: verb.* the command-line verbs, store.* refusals the store words for
// the verbs and the console alike, roster.* the roster import, audit.* the audit's actions as
// stored, console.* the console's pages.
constexpr std::array kTable{
    // The verbs' own output and refusals.
    Entry{"verb.unknown", "unknown verb", "沒有此命令"},
    Entry{"verb.stored_before_error", "%1 (the change was stored before this error)", "%1（錯誤前已儲存變更）"},
    Entry{"verb.no_password", "no password on standard input", "標準輸入沒有密碼"},
    Entry{"verb.no_staff", "there is no staff account %1", "沒有員工帳戶 %1"},
    Entry{"verb.no_student", "there is no student %1", "沒有學生 %1"},
    Entry{"verb.account_exists", "the account %1 exists already", "帳戶 %1 已存在"},
    Entry{"verb.cannot_read", "cannot read %1", "無法讀取 %1"},
    Entry{"verb.cannot_write", "cannot write %1", "無法寫入 %1"},
    Entry{"verb.cannot_create", "cannot create %1", "無法建立 %1"},
    Entry{"verb.administrator_added", "administrator %1", "已新增管理員 %1"},
    Entry{"verb.password_changed", "password changed for %1", "已更改 %1 的密碼"},
    Entry{"verb.on_rankings", "%1 is on the rankings", "%1 會列入排名"},
    Entry{"verb.off_rankings", "%1 is kept off the rankings", "%1 不會列入排名"},
    Entry{"verb.disabled", "%1 disabled", "%1 已停用"},
    Entry{"verb.enabled", "%1 enabled", "%1 已啟用"},
    Entry{"verb.roster_refused",
          "the roster was not imported; nothing was written:", "名單未有匯入，沒有寫入任何資料："},
    Entry{"verb.would_add", "would add %1", "將新增 %1"},
    Entry{"verb.added", "added %1", "已新增 %1"},
    Entry{"verb.would_update", "would update %1", "將更新 %1"},
    Entry{"verb.updated", "updated %1", "已更新 %1"},
    Entry{"verb.would_change", "would change %1", "將更改 %1"},
    Entry{"verb.changed", "changed %1", "已更改 %1"},
    Entry{"verb.roster_allow_hint",
          "(--allow-role-and-password-changes makes the role and password changes the file asks for)",
          "（加上 --allow-role-and-password-changes 才會按檔案更改角色及密碼）"},
    Entry{"verb.roster_dry_run", "dry run: %1 to add, %2 to update, %3 unchanged, 0 refused; nothing was written",
          "試行：將新增 %1 個、更新 %2 個，%3 個不變，0 個被拒；沒有寫入任何資料"},
    Entry{"verb.roster_done", "%1 added, %2 updated, %3 unchanged", "已新增 %1 個、更新 %2 個，%3 個不變"},
    Entry{"verb.roster_passwords",
          "passwords made for the new accounts (shown only now):", "新帳戶的密碼（只在此顯示一次）："},
    Entry{"verb.setting", "%1 = %2", "設定 %1 = %2"},
    Entry{"verb.student_exported", "what the school holds about %1 is in %2", "學校持有關於 %1 的資料已存於 %2"},
    Entry{"verb.would_forget", "would forget %1", "將刪除 %1 的姓名"},
    Entry{"verb.forgot", "forgot %1", "已刪除 %1 的姓名"},
    Entry{"verb.purge_dry_run", "dry run: %1 leavers' names would be forgotten; nothing was written",
          "試行：將刪除 %1 名離校者的姓名；沒有寫入任何資料"},
    Entry{"verb.purge_done", "%1 leavers' names forgotten", "已刪除 %1 名離校者的姓名"},
    Entry{"verb.log_in_use",
          "the store's log is in use by a running server; the old pages leave it at its next checkpoint",
          "資料庫日誌正被運行中的伺服器使用；舊資料會在下次檢查點清除"},
    Entry{"verb.order_cancelled", "order %1 cancelled, gems and stock returned", "訂單 %1 已取消，寶石及存貨已退回"},
    Entry{"verb.order_handed", "order %1 handed over", "訂單 %1 已交收"},
    Entry{"verb.award_reversed", "award %1 reversed", "獎勵 %1 已撤回"},
    Entry{"verb.year_ended_recently", "the school year was ended on %1; give --map to move classes again",
          "學年已於 %1 結束；如要再次升班，請提供 --map"},
    Entry{"verb.year_refused", "the school year was not ended; nothing changed:", "學年未有結束，沒有任何改變："},
    Entry{"verb.would_move", "would move %1", "將移動 %1"},
    Entry{"verb.not_in_map", "%1 is not in the map: its students stay", "%1 不在對照表內：其學生維持不變"},
    Entry{"verb.not_a_class", "%1 is not a class of the school: made only with --new-classes",
          "%1 不是本校班別：須加上 --new-classes 才會建立"},
    Entry{"verb.year_dry_run", "dry run: --map %1; nothing changed", "試行：--map %1；沒有任何改變"},
    Entry{"verb.year_done", "%1 students moved up, %2 left the school", "%1 名學生已升班，%2 名已離校"},
    Entry{"verb.backup_postgres", "a PostgreSQL store is backed up with pg_dump (see the README)",
          "PostgreSQL 資料庫請以 pg_dump 備份（見 README）"},
    Entry{"verb.backed_up", "backed up to %1 (the store and %2 certificate and key files)",
          "已備份至 %1（資料庫及 %2 個憑證及金鑰檔案）"},
    Entry{"verb.restore_postgres", "a PostgreSQL store is restored with pg_restore (see the README)",
          "PostgreSQL 資料庫請以 pg_restore 還原（見 README）"},
    Entry{"verb.not_a_backup", "%1 is not a schoolgems backup: it carries %2", "%1 不是 schoolgems 備份：內含 %2"},
    Entry{"verb.nothing_restored", "%1; nothing restored", "%1；沒有還原任何資料"},
    Entry{"verb.restored", "restored from %1 (the store and %2 certificate and key files); start the server on %3",
          "已從 %1 還原（資料庫及 %2 個憑證及金鑰檔案）；請以 %3 啟動伺服器"},

    // The year end's plan and its refusals.
    Entry{"year.no_class", "There is no class %1", "沒有班別 %1"},
    Entry{"year.named_twice", "The class %1 is named twice", "班別 %1 出現兩次"},
    Entry{"year.no_next_grade", "The class %1 is new and there is no grade after %2's",
          "班別 %1 是新班別，但 %2 之後沒有年級"},
    Entry{"year.new_class_not_allowed", "The school has no class %1; say so to make it",
          "學校沒有班別 %1；須註明才會建立"},
    Entry{"year.class_leaves", "%1: %2 students leave", "%1：%2 名學生離校"},
    Entry{"year.class_moves", "%1 → %2: %3 students", "%1 → %2：%3 名學生"},
    Entry{"year.balances_reset", "every balance goes back to 0", "所有結餘歸零"},

    // Refusals the store words, for the verbs and the console.
    Entry{"store.no_account", "there is no account %1", "沒有帳戶 %1"},
    Entry{"store.no_order", "There is no order %1", "沒有訂單 %1"},
    Entry{"store.order_gems_unreadable", "The order's gems cannot be read", "無法讀取訂單的寶石"},
    Entry{"store.no_product_on_sale", "There is no product %1 on sale", "沒有出售中的貨品 %1"},
    Entry{"store.no_grade", "There is no grade %1", "沒有年級 %1"},
    Entry{"store.no_mission", "There is no mission %1", "沒有任務 %1"},
    Entry{"store.no_open_mission", "There is no open mission %1", "沒有進行中的任務 %1"},
    Entry{"store.no_file", "there is no file %1", "沒有檔案 %1"},
    Entry{"store.cannot_open", "cannot open %1: %2", "無法開啟 %1：%2"},
    Entry{"store.reversal_needs_reason", "A reversal needs a reason", "撤回獎勵須填寫原因"},
    Entry{"store.no_award", "There is no award %1", "沒有獎勵 %1"},
    Entry{"store.reversed_already", "This award was reversed already", "此獎勵已撤回"},
    Entry{"store.gems_spent", "The student has spent some of these gems: reversing would take a balance below zero",
          "學生已用了部分寶石：撤回會令結餘低於零"},

    // The roster import: a problem of the file, each on its line.
    Entry{"roster.line", "line %1: %2", "第 %1 行：%2"},
    Entry{"roster.not_utf8",
          "the file is not UTF-8 text. In the spreadsheet, save it with \"Save As\" and the file type \"CSV UTF-8 "
          "(Comma delimited) (*.csv)\".",
          "檔案不是 UTF-8 文字：請在試算表以「另存新檔」儲存為「CSV UTF-8（逗號分隔）」。"},
    Entry{"roster.quote_open", "a quoted field is not closed", "引號內的欄位未有結束"},
    Entry{"roster.no_header", "the file has no header row", "檔案沒有標題列"},
    Entry{"roster.unknown_column", "unknown column \"%1\"", "不明的欄位「%1」"},
    Entry{"roster.column_twice", "column \"%1\" appears twice", "欄位「%1」出現兩次"},
    Entry{"roster.column_missing", "the column \"%1\" is missing", "缺少欄位「%1」"},
    Entry{"roster.too_many_fields", "more fields than the header has columns", "欄位數目多於標題列"},
    Entry{"roster.control_character", "the %1 has a control character", "%1 含有控制字元"},
    Entry{"roster.too_long", "the %1 is longer than %2 characters", "%1 超過 %2 個字元"},
    Entry{"roster.login_missing", "the login is missing", "缺少登入名稱"},
    Entry{"roster.login_twice", "the login %1 appears more than once", "登入名稱 %1 出現多於一次"},
    Entry{"roster.unknown_role", "unknown role \"%1\" (student, staff or admin)",
          "不明的角色「%1」（student、staff 或 admin）"},
    Entry{"roster.unknown_status", "unknown status \"%1\" (active or left)", "不明的狀態「%1」（active 或 left）"},
    Entry{"roster.own_account", "the file changes the role or status of %1, the account importing it",
          "檔案更改了匯入者本人帳戶 %1 的角色或狀態"},
    Entry{"roster.class_no_not_number", "the class number \"%1\" is not a number", "學號「%1」不是數字"},
    Entry{"roster.class_needs_grade", "the class %1 is new and needs a grade", "班別 %1 是新班別，須填寫年級"},
    Entry{"roster.class_other_grade", "the class %1 belongs to the grade %2, not %3", "班別 %1 屬於年級 %2，不是 %3"},
    Entry{"roster.role_to", "role %1 -> %2", "角色 %1 -> %2"},
    Entry{"roster.role_not_made", "role %1 -> %2 not made (role and password changes not allowed)",
          "角色 %1 -> %2 未有更改（不准更改角色及密碼）"},
    Entry{"roster.password_unused", "the file's password not used (role and password changes not allowed)",
          "未有使用檔案的密碼（不准更改角色及密碼）"},
    Entry{"roster.password_new", "new password", "新密碼"},
    Entry{"roster.id_unknown", "the id %1 is no account's", "編號 %1 不屬於任何帳戶"},
    Entry{"roster.id_twice", "the id %1 appears more than once", "編號 %1 出現多於一次"},
    Entry{"roster.login_other_person", "the login %1 is another person's (id %2)", "登入名稱 %1 屬於另一人（編號 %2）"},
    Entry{"roster.new_login_taken", "the new login %1 of %2 is another account's", "%2 的新登入名稱 %1 已屬於另一帳戶"},
    Entry{"roster.unknown_rankings", "unknown rankings \"%1\" (yes or no)", "不明的排名設定「%1」（yes 或 no）"},
    Entry{"roster.own_login", "the file changes the login of %1, the account importing it",
          "檔案更改了匯入者本人帳戶 %1 的登入名稱"},
    Entry{"roster.email_bad", "the e-mail address \"%1\" is not one", "電郵地址「%1」無效"},
    Entry{"roster.email_twice", "the e-mail address %1 appears more than once", "電郵地址 %1 出現多於一次"},
    Entry{"roster.email_taken", "the e-mail address %1 is the account %2's", "電郵地址 %1 屬於帳戶 %2"},
    Entry{"roster.importer_missing", "%1: %2, the account importing it, is not in it",
          "%1：匯入者本人帳戶 %2 不在其中"},

    // The audit's actions, as stored (the English is the stored value).
    Entry{"audit.admin add", "admin add", "新增管理員"},
    Entry{"audit.award reversed", "award reversed", "撤回獎勵"},
    Entry{"audit.batch", "batch", "批量獎勵"},
    Entry{"audit.card printed", "card printed", "重印學生證"},
    Entry{"audit.change password", "change password", "更改密碼"},
    Entry{"audit.disable", "disable", "停用帳戶"},
    Entry{"audit.enable", "enable", "啟用帳戶"},
    Entry{"audit.export student", "export student", "匯出學生資料"},
    Entry{"audit.first card", "first card", "首張學生證"},
    Entry{"audit.import roster", "import roster", "匯入名單"},
    Entry{"audit.kiosk", "kiosk", "自助站獎勵"},
    Entry{"audit.kiosk opened", "kiosk opened", "開啟自助站"},
    Entry{"audit.mission", "mission", "任務獎勵"},
    Entry{"audit.mission added", "mission added", "新增任務"},
    Entry{"audit.mission changed", "mission changed", "更改任務"},
    Entry{"audit.mission retired", "mission retired", "停用任務"},
    Entry{"audit.name school", "name school", "更改學校名稱"},
    Entry{"audit.order cancelled", "order cancelled", "取消訂單"},
    Entry{"audit.order handed over", "order handed over", "交收訂單"},
    Entry{"audit.product added", "product added", "新增貨品"},
    Entry{"audit.product changed", "product changed", "更改貨品"},
    Entry{"audit.product retired", "product retired", "停售貨品"},
    Entry{"audit.purchase", "purchase", "購買"},
    Entry{"audit.purge leavers", "purge leavers", "刪除離校者姓名"},
    Entry{"audit.rankings", "rankings", "排名設定"},
    Entry{"audit.refund", "refund", "退回寶石"},
    Entry{"audit.reset password", "reset password", "重設密碼"},
    Entry{"audit.restore", "restore", "還原備份"},
    Entry{"audit.reversal", "reversal", "撤回紀錄"},
    Entry{"audit.reward", "reward", "獎勵"},
    Entry{"audit.roster account", "roster account", "名單帳戶"},
    Entry{"audit.scan", "scan", "掃描獎勵"},
    Entry{"audit.school year ended", "school year ended", "學年結束"},
    Entry{"audit.setting", "setting", "設定"},
    Entry{"audit.yearend", "yearend", "學年結束調整"},

    // The staff pages the app opens: a mission's award and the reward page.
    Entry{"staff.unknown_school", "Unknown school", "沒有這所學校"},
    Entry{"staff.staff_only", "This page is for the school's staff only", "此頁只供學校教職員使用"},
    Entry{"staff.unknown_mission", "Unknown mission", "沒有這個任務"},
    Entry{"staff.unknown_level", "Unknown mission level", "沒有這個級別"},
    Entry{"staff.has_award", "already has this award", "已獲此獎勵"},
    Entry{"staff.gems_in_range", "Gem counts must stay within the mission's range", "寶石數目須在任務的範圍內"},
    Entry{"staff.choose_student", "Choose at least one student", "請選擇最少一位學生"},
    Entry{"staff.none_given", "No gems given", "未有獎勵任何寶石"},
    Entry{"staff.balance_limit", "A student would hold more gems of a kind than a balance may; nothing was awarded",
          "學生的某種寶石將超過上限，未有獎勵任何寶石"},
    Entry{"staff.awarded", "Gems awarded", "已獎勵寶石"},
    Entry{"staff.some_not_awarded", "Some students were not awarded: see below", "部分學生未獲獎勵，詳見下方"},
    Entry{"staff.none_awarded", "No gems were awarded: see below", "未有獎勵任何寶石，詳見下方"},
    Entry{"staff.some_lines_refused", "Gems awarded; some lines were refused, as listed",
          "已獎勵寶石；部分學生未獲獎勵，見下表"},
    Entry{"staff.code_unknown", "This code names no student of the school: %1", "此二維碼不屬於本校學生：%1"},
    Entry{"staff.gems_1_100", "Give between 1 and 100 gems of some kind", "請給予某一種寶石 1 至 100 顆"},
    Entry{"staff.refused_disabled", "%1 (%2): the account is disabled, no gems given",
          "%1（%2）：帳戶已停用，未有獎勵"},
    Entry{"staff.refused_not_student", "%1: not a student of this school, no gems given", "%1：不是本校學生，未有獎勵"},

    // The console's pages.
    Entry{"console.any", "Any", "全部"},
    Entry{"console.sign_in", "Please sign in.", "請登入。"},
    Entry{"console.needs_administrator", "This page needs the administrator right", "此頁需要管理員權限"},
    Entry{"console.form_expired", "This form has expired. Please reload the page.", "表格已過期，請重新載入頁面。"},
    Entry{"console.pictures_busy", "The server is receiving other pictures. Please try again in a moment.",
          "伺服器正在接收其他圖片，請稍後再試。"},
    Entry{"console.form_no_length", "This form was sent without its length. Please send it again.",
          "表格未附長度，請再次傳送。"},
    Entry{"console.picture_too_large",
          "The picture is larger than 12 MB. Please choose a smaller picture and fill in the form again.",
          "圖片大於 12 MB，請選擇較小的圖片並再次填寫表格。"},
    Entry{"console.form_too_large", "This form is too large to be sent.", "表格過大，無法傳送。"},
    Entry{"console.choose_roster", "Choose a roster file.", "請選擇名冊檔案。"},
    Entry{"console.roster_refused", "Nothing was imported: the file has problems.", "檔案有錯誤，未有匯入。"},
    Entry{"console.roster_dry_run", "Dry run: %1 to add, %2 to update, %3 unchanged; nothing written",
          "試行：將新增 %1 個、更新 %2 個，%3 個不變；沒有寫入任何資料"},
    Entry{"console.roster_imported", "Imported: %1 added, %2 updated, %3 unchanged",
          "已匯入：新增 %1 個、更新 %2 個，%3 個不變"},
    Entry{"console.own_account", "You cannot disable your own account.", "你不可停用自己的帳戶。"},
    Entry{"console.choose_change", "Choose what to change.", "請選擇要更改的項目。"},
    Entry{"console.done_for", "Done for %1", "%1：已完成"},
    Entry{"console.no_award", "No such award.", "沒有此獎勵。"},
    Entry{"console.not_your_award", "You can reverse only the awards you gave.", "你只可撤回自己給予的獎勵。"},
    Entry{"console.award_reversed", "Award %1 reversed", "獎勵 %1 已撤回"},
    Entry{"console.class_empty", "This class has no students.", "此班別沒有學生。"},
    Entry{"console.reprint_refused", "Only an administrator reprints cards at this school.",
          "本校只有管理員可補發學生證。"},
    Entry{"console.reprint_heading", "Reprint cards?", "補發學生證？"},
    Entry{"console.reprint_question", "%1 new card(s) for %2 of %3: their earlier cards stop working at once.",
          "將為 %3 的 %2 補發 %1 張新卡，舊卡即時失效。"},
    Entry{"console.reprint_yes", "Yes, make new cards", "確定補發"},
    Entry{"console.no_student_in_class", "No such student in this class.", "此班別沒有此學生。"},
    Entry{"console.school_names", "Give both names, up to 120 characters.", "請填寫兩個名稱，最多120字。"},
    Entry{"console.school_saved", "The school's name is saved", "學校名稱已儲存"},
    Entry{"console.no_account", "There is no such account.", "沒有此帳戶。"},
    Entry{"console.notice_too_long", "The notice is too long.", "聲明太長。"},
    Entry{"console.notice_saved", "Privacy notice saved", "私隱聲明已儲存"},
    Entry{"console.no_student", "There is no student %1.", "沒有學生 %1。"},
    Entry{"console.date_format", "Give the date as YYYY-MM-DD.", "請以 YYYY-MM-DD 格式輸入日期。"},
    Entry{"console.no_leavers", "No leaver left before %1", "沒有於 %1 前離校的學生"},
    Entry{"console.purge_ask", "%1 leavers would be forgotten. Type %1 to confirm.",
          "將刪除 %1 名離校學生的資料。請輸入 %1 以確認。"},
    Entry{"console.purge_done", "%1 leavers' names forgotten", "已刪除 %1 名離校學生的資料"},
    Entry{"console.retire_product", "Retire a product", "停售貨品"},
    Entry{"console.retire_product_question",
          "Retire product %1, %2? It leaves the students' shop and gift list for good; its orders and records stay.",
          "停售貨品 %1（%2）？學生的商店及禮物列表將不再顯示此貨品；其訂單及紀錄會保留。"},
    Entry{"console.retire_product_yes", "Yes, retire it", "確定停售"},
    Entry{"console.retire_mission", "Retire a mission", "停用任務"},
    Entry{"console.retire_mission_question",
          "Retire mission %1, %2? It leaves the students' mission lists for good; the gems given for it stay in their "
          "records.",
          "停用任務 %1（%2）？學生的任務列表將不再顯示此任務；已獲得的寶石紀錄會保留。"},
    Entry{"console.retire_mission_yes", "Yes, retire it", "確定停用"},
    Entry{"console.product_retired", "Product %1 retired", "貨品 %1 已停售"},
    Entry{"console.no_product", "There is no product %1", "沒有貨品 %1"},
    Entry{"console.product_fields", "Give a name, a type, a price from 1 and a stock from 0.",
          "請填寫名稱、類別、由1起的價錢及由0起的存貨。"},
    Entry{"console.product_saved", "Product %1 saved", "貨品 %1 已儲存"},
    Entry{"console.mission_retired", "Mission %1 retired", "任務 %1 已停用"},
    Entry{"console.no_mission", "There is no mission %1", "沒有任務 %1"},
    Entry{"console.mission_saved", "Mission %1 saved", "任務 %1 已儲存"},
    Entry{"console.no_order", "No such order.", "沒有此訂單。"},
    Entry{"console.choose_action", "Choose what to do.", "請選擇操作。"},
    Entry{"console.order_handed", "Order %1 handed over", "訂單 %1 已交收"},
    Entry{"console.order_cancelled", "Order %1 cancelled: gems and stock returned", "訂單 %1 已取消，寶石及存貨已退回"},
    Entry{"console.cancel_heading", "Cancel an order", "取消訂單"},
    Entry{"console.cancel_question",
          "Cancel order %1, %2 for %3? The gems go back to the student and the product back to stock; it cannot be "
          "undone.",
          "取消訂單 %1（%3 的 %2）？寶石會退回學生，貨品會退回存貨；此操作不能復原。"},
    Entry{"console.cancel_yes", "Yes, cancel it", "確定取消"},
};

const QHash<QString, const Entry*>& byKey() {
    static const QHash<QString, const Entry*> keys = [] {
        QHash<QString, const Entry*> h;
        for (const Entry& e : kTable)
            h.insert(QString::fromUtf8(e.key), &e);
        return h;
    }();
    return keys;
}

// %1..%9 replaced in one pass; "%" before anything else stays.
QString fill(const QString& text, std::initializer_list<Arg> args, bool tc) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('%') && i + 1 < text.size() && text[i + 1] >= QLatin1Char('1') &&
            text[i + 1] <= QLatin1Char('9')) {
            const std::size_t n = std::size_t(text[i + 1].unicode() - '1');
            if (n < args.size()) {
                const Text& a = std::data(args)[n].t;
                out += tc ? a.tc : a.en;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}
} // namespace

std::span<const Entry> table() {
    return kTable;
}

QString Text::both() const {
    return tc.isEmpty() || tc == en ? en : en + QLatin1Char(' ') + tc;
}

Text text(const char* key, std::initializer_list<Arg> args) {
    const auto it = byKey().constFind(QString::fromUtf8(key));
    if (it == byKey().cend()) {
        qWarning("no server text for the key %s", key);
        return {QString::fromUtf8(key), {}};
    }
    return {fill(QString::fromUtf8((*it)->en), args, false), fill(QString::fromUtf8((*it)->tc), args, true)};
}

Text split(const QString& both) {
    for (qsizetype i = 0; i < both.size(); ++i)
        if (both[i].script() == QChar::Script_Han) return {both.left(i).trimmed(), both.mid(i).trimmed()};
    return {both, {}};
}

Text auditAction(const QString& action) {
    const auto it = byKey().constFind(QStringLiteral("audit.") + action);
    if (it == byKey().cend()) return {action, {}};
    return {action, QString::fromUtf8((*it)->tc)};
}
} // namespace texts
