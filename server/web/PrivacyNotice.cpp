#include "web/PrivacyNotice.h"

#include "http/Routes.h"
#include "store/StoreAdmin.h"
#include "web/Page.h"
#include "web/Web.h"
#include "web/WebCommon.h"

#include <httplib.h>

namespace web {
namespace {
Data paragraphs(const QString& text) {
    Data out = list();
    for (const QString& p : text.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts)) {
        Data d;
        d.set("text", str(p.trimmed()));
        out.push_back(d);
    }
    return out;
}
} // namespace

PrivacyNotice privacyNotice(Db& db) {
    PrivacyNotice n{store::setting(db, QStringLiteral("privacy_en")), store::setting(db, QStringLiteral("privacy_tc"))};
    if (n.en.isEmpty())
        n.en = QStringLiteral(
            "The school keeps each student's name, class, gem records, redemptions and plans for its reward scheme, "
            "and shows them only to the student, the school's staff and, where the school allows it, the student's "
            "family.\n\nAsk the school office for a copy of what is held about a student.");
    if (n.tc.isEmpty())
        n.tc = QStringLiteral(
            "學校為獎勵計劃保存每位學生的姓名、班別、寶石紀錄、兌換紀錄及計劃，只會向學生本人、學校教職員"
            "及（如學校准許）學生家人顯示。\n\n如需索取有關學生的資料副本，請聯絡學校校務處。");
    return n;
}

void servePrivacyNotice(httplib::Server& s, Db& db) {
    s.Get(routes::literal("/privacy"), [&db](const httplib::Request&, httplib::Response& res) {
        const PrivacyNotice n = privacyNotice(db);
        Data d;
        d.set("paragraphs_en", paragraphs(n.en));
        d.set("paragraphs_tc", paragraphs(n.tc));
        send(res, 200,
             renderPage(QStringLiteral("Privacy notice"), QStringLiteral("私隱聲明"), QStringLiteral("privacy"), d));
    });
}
} // namespace web
