#include "Language.h"

#include "Records.h"

#include "AppLog.h"

#include <QDebug>

#include <utility>

Language_settings::Language_settings(QString en, QString ch_zh) : En(std::move(en)), Ch_Zh(std::move(ch_zh)) {}

QString Language_settings::Language_Show(const QString& input) const {
    if (input == QLatin1String("En")) return En;
    if (input == QLatin1String("Ch_Zh")) return Ch_Zh;
    return QStringLiteral("語言系統出現問題 ( ") + input + QStringLiteral(" )");
}

QMap<QString, Language_settings> Language::Language_Dictionary;

QString Language::text(const QString& key) {
    const auto it = Language_Dictionary.constFind(key);
    if (it == Language_Dictionary.constEnd()) {
        qCWarning(lcState).noquote() << "missing text key" << key;
        return key;
    }
    return it->Language_Show(App_Info::Language_code);
}

namespace {
struct Entry {
    const char* key;
    const char* en;
    const char* ch;
};

// Order matters only for the log; texts are exact, misspellings included.
const Entry kEntries[] = {
    {"version", "Version", "版本"},
    {"gem", "Star", "寶石"},
    {"all", "All", "全部"},
    {"class", "Class", "年級"},
    {"grade", "Grade", "班別"},
    {"gift", "Gift", "禮物"},
    {"mission", "Mission", "任務"},
    {"msg01", "Unable to connect to the server, please try again later", "無法與伺服器連接,請稍後重新嘗試"},
    {"msg01_1", "Unable to connect to the server,\r\n please try again later", "無法與伺服器連接\r\n請稍後重新嘗試"},
    {"msg01_2", "Unable to connect, please check your network", "無法連線,請檢查你的連線"},
    {"msg01_3", "Unable to connect, please try again", "無法連線,請再嘗試"},
    {"msg02", "No related records", "沒有相關記錄"},
    {"msg03", "Please try again later", "請稍後重新嘗試"},
    {"msg04", "No related reward record", "沒有相關獎勵記錄"},
    {"msg05", "No gift", "沒有禮物"},
    {"msg06", "No mission", "沒有任務"},
    {"pw_msg06", "The system will lbe ogged out in 5 seconds", "系統將會5秒後登出"},
    {"pw_msg07", "The new password cannot be the same as the old password", "新密碼與現有密碼不能相同"},
    {"pw_msg08", "The new password is different from the confirm password", "新密碼與確認密碼不一樣"},
    {"pw_msg09", "All passwords cannot be empty", "所有密碼不能為空白"},
    {"Record_msg01", "The start date cannot be later than the end date", "開始日期不能大於結束日期"},
    {"Record_msg02", "Date field cannot be empty", "日期不能為空白"},
    {"Record_msg03", "Year is out of the range", "年份超出範圍"},
    {"Record_msg04", "The year cannot exceed the current year", "輸入年份不能超過現在年份"},
    {"Record_msg05", "January is the smallest month", "1月已是最小月份"},
    {"Record_msg06", "December is the biggest month", "12月已是最大月份"},
    {"Record_msg07", "The month cannot exceed the current month", "月份不能超過現在月份"},
    {"Record_msg08", "1st is the smallest day", "1日已是最小日子"},
    {"Record_msg09", "The day cannot exceed the current day", "輸入日子不能超過現在的日子"},
    {"Shop_msg01", "No product", "沒有可買商品"},
    {"Shop_msg02", "No product", "沒有商品"},
    {"Shop_msg03", "Please allocate the required stars", "請分配所需的寶石"},
    {"Shop_msg04", "Allocated stars are not the same as inventory", "分配的寶石與庫存不同"},
    {"Shop_msg05", "Too many stars", "太多寶石"},
    {"Shop_msg06", "Too few stars", "不夠寶石"},
    {"kiosk_saved", "Saved, it will be sent when the network is back", "已儲存,網絡恢復後會傳送"},
    {"kiosk_waiting", "%1 scans waiting to be sent", "%1 個掃描等待傳送"},
    {"kiosk_refused", "%1 scans refused when sent", "%1 個掃描傳送後被拒絕"},
    {"kiosk_leave_waiting", "%1 scans are still waiting to be sent. Keep waiting, or leave them for later?",
     "仍有 %1 個掃描等待傳送。繼續等待,還是留待下次?"},
    {"kiosk_leave_later", "Leave them for later", "留待下次"},
    {"kiosk_leave", "Leave", "離開"},
};
} // namespace

bool RA0_Language::open() {
    if (!Language::Language_Dictionary.isEmpty()) {
        qCInfo(lcState).noquote() << "輸入語言-已填寫,略過";
        return false;
    }
    qCInfo(lcState).noquote() << "輸入語言-開始";
    for (const Entry& e : kEntries)
        Language::Language_Dictionary.insert(QString::fromUtf8(e.key),
                                             Language_settings(QString::fromUtf8(e.en), QString::fromUtf8(e.ch)));
    qCInfo(lcState).noquote() << "輸入語言-已完成";
    return true;
}
