// The shop's products and the school's missions.
#include "web/admin/ConsolePage.h"

#include "admin/AdminVerbs.h"
#include "admin/Picture.h"
#include "admin/Roster.h"
#include "http/Log.h"
#include "http/Sessions.h"
#include "store/Db.h"
#include "store/Password.h"
#include "store/StoreAdmin.h"
#include "web/Page.h"
#include "web/Web.h"
#include "web/WebCommon.h"
#include "web/admin/CardSheet.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>

#include <httplib.h>

namespace console {
namespace {
// `typed`: a refused form's fields are shown again as they were sent.
void productsPage(Ctx& c, std::optional<Data> msg, int status = 200, bool typed = false) {
    Page p;
    const auto kept = [&](const char* name, const QString& otherwise = {}) {
        return typed ? field(c.req, name) : otherwise;
    };
    p.forms.push_back(
        saveForm("product", "/admin/products", QStringLiteral("Add or change a product"),
                 QStringLiteral("新增或更改貨品"),
                 QStringLiteral("Leave the number empty for a new product. Picture: a PNG or JPEG photo of at most "
                                "12 MB, shown cropped to a square. "
                                "新貨品請留空編號。圖片：PNG 或 JPEG 相片，最多 12 MB，以正方形裁切顯示。"))
            .text("id", QStringLiteral("Number of a product to change"), QStringLiteral("要更改的貨品編號"), kept("id"),
                  "number")
            .text("name", QStringLiteral("Name"), QStringLiteral("名稱"), kept("name"), "text", true)
            .text("type", QStringLiteral("Type (English)"), QStringLiteral("類別（英文）"),
                  kept("type", QStringLiteral("Gifts")), "text", true)
            .text("type_tc", QStringLiteral("Type (Chinese)"), QStringLiteral("類別（中文）"),
                  kept("type_tc", QStringLiteral("禮物")))
            .text("price", QStringLiteral("Price in gems"), QStringLiteral("價錢（寶石）"),
                  kept("price", QStringLiteral("10")), "number", true)
            .text("stock", QStringLiteral("Stock"), QStringLiteral("存貨"), kept("stock", QStringLiteral("10")),
                  "number", true)
            .check("once", QStringLiteral("One per student"), QStringLiteral("每位學生限換一次"),
                   typed && field(c.req, "once") == QLatin1String("1"))
            .file("picture", QStringLiteral("Picture"), QStringLiteral("圖片"), "image/png,image/jpeg")
            .done());
    Table t("products", QStringLiteral("Products"), QStringLiteral("貨品"),
            {{"No.", "編號"},
             {"Name", "名稱"},
             {"Type", "類別"},
             {"Price", "價錢"},
             {"Stock", "存貨"},
             {"Picture", "圖片"},
             {"", ""}});
    for (const store::Product& x : store::products(c.db, c.school))
        t.rows.push_back(Row_()
                             .cell(QString::number(x.id))
                             .cell(x.name + (x.once ? QStringLiteral(" (once 限一次)") : QString()))
                             .cell(x.type)
                             .cell(QString::number(x.price))
                             .cell(QString::number(x.stock))
                             .cell(x.picture.isEmpty() ? QString() : QStringLiteral("Picture 圖片"),
                                   x.picture.isEmpty() ? QString() : QLatin1Char('/') + x.picture)
                             .acts("/admin/products", x.id,
                                   {{"retire", QStringLiteral("Sold out"), QStringLiteral("售罄"), false, true}})
                             .done());
    p.tables.push_back(t.done());
    sendPage(c.req, c.res, c.who, QStringLiteral("Shop products"), QStringLiteral("商店貨品"), p, msg, status);
}

std::optional<Gems> gemsField(const QString& text) {
    const auto g =
        parseAllocation(QLatin1Char('[') + text.trimmed() + QLatin1Char(']'), QLatin1Char('['), QLatin1Char(']'));
    if (!g) return std::nullopt;
    for (qint64 n : *g)
        if (n < 0 || n > 1000) return std::nullopt;
    return g;
}

void missionsPage(Ctx& c, std::optional<Data> msg, int status = 200) {
    Page p;
    QList<QPair<QString, QString>> tags;
    for (const GemKind& k : gemKinds(c.db, c.school))
        tags.append({k.nameTc, k.nameEn + QLatin1Char(' ') + k.nameTc});
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    p.forms.push_back(
        saveForm("mission", "/admin/missions", QStringLiteral("Add or change a mission"),
                 QStringLiteral("新增或更改任務"),
                 QStringLiteral("Gems of a level: five numbers, one per gem kind, such as 2,0,1,0,0. "
                                "Grades: names separated by commas; empty for every grade. "
                                "每級寶石：五個數字，以逗號分隔。年級：以逗號分隔，留空即所有年級。"))
            .text("id", QStringLiteral("Number of a mission to change"), QStringLiteral("要更改的任務編號"), {},
                  "number")
            .select("tag", QStringLiteral("Gem kind"), QStringLiteral("寶石類別"), tags, tags.value(0).first)
            .text("name", QStringLiteral("Title"), QStringLiteral("標題"), {}, "text", true)
            .area("info", QStringLiteral("Description"), QStringLiteral("描述"))
            .text("open", QStringLiteral("Opens"), QStringLiteral("開始日期"), today, "date", true)
            .text("close", QStringLiteral("Closes"), QStringLiteral("結束日期"),
                  QDate::currentDate().addMonths(3).toString(Qt::ISODate), "date", true)
            .text("repeat", QStringLiteral("Repeats (e.g. Weekly; empty: once)"),
                  QStringLiteral("重複（例如每週；留空即一次）"))
            .text("grades", QStringLiteral("Open to grades"), QStringLiteral("適用年級"))
            .text("level1", QStringLiteral("Level 1 title"), QStringLiteral("第一級標題"), QStringLiteral("Done"),
                  "text", true)
            .text("gems1", QStringLiteral("Level 1 gems"), QStringLiteral("第一級寶石"), QStringLiteral("1,0,0,0,0"),
                  "text", true)
            .text("level2", QStringLiteral("Level 2 title"), QStringLiteral("第二級標題"))
            .text("gems2", QStringLiteral("Level 2 gems"), QStringLiteral("第二級寶石"))
            .text("level3", QStringLiteral("Level 3 title"), QStringLiteral("第三級標題"))
            .text("gems3", QStringLiteral("Level 3 gems"), QStringLiteral("第三級寶石"))
            .done());
    const QList<GemKind> kinds = gemKinds(c.db, c.school);
    Table t("missions", QStringLiteral("Missions"), QStringLiteral("任務"),
            {{"No.", "編號"},
             {"Title", "標題"},
             {"Kind", "類別"},
             {"Dates", "日期"},
             {"Levels", "級別"},
             {"Grades", "年級"},
             {"", ""}});
    for (const store::Mission& m : store::missions(c.db, c.school)) {
        QStringList levels;
        for (const auto& l : m.levels)
            levels << l.title + QStringLiteral(": ") + gemsLine(kinds, l.reward);
        Row_ r;
        r.cell(QString::number(m.id))
            .cell(m.name +
                  (m.repeatNote.isEmpty() ? QString() : QStringLiteral(" (") + m.repeatNote + QLatin1Char(')')))
            .cell(m.tag)
            .cell(m.openDate + QStringLiteral(" – ") + m.closeDate)
            .cell(levels.join(QStringLiteral("; ")))
            .cell(m.grades.isEmpty() ? QStringLiteral("All 全部") : m.grades.join(QStringLiteral(", ")));
        if (m.retired)
            r.cell(QStringLiteral("Retired 已停用"));
        else
            r.acts("/admin/missions", m.id,
                   {{"retire", QStringLiteral("Retire"), QStringLiteral("停用"), false, true}});
        t.rows.push_back(r.done());
    }
    p.tables.push_back(t.done());
    sendPage(c.req, c.res, c.who, QStringLiteral("Missions"), QStringLiteral("任務"), p, msg, status);
}
} // namespace

void productsGet(Ctx& c) {
    productsPage(c, std::nullopt);
}

void productsPost(Ctx& c) {
    if (field(c.req, "do") == QLatin1String("retire")) {
        const auto err = store::retireProduct(c.db, c.school, field(c.req, "id").toLongLong(), c.who.user.id);
        return productsPage(
            c, err ? errorMsg(*err) : doneMsg(QStringLiteral("Marked sold out"), QStringLiteral("已標示售罄")),
            err ? 400 : 200);
    }
    store::Product x;
    bool okPrice = false, okStock = false;
    x.id = field(c.req, "id").toLongLong();
    x.name = field(c.req, "name").trimmed().left(80);
    x.type = field(c.req, "type").trimmed().left(40);
    x.typeTc = field(c.req, "type_tc").trimmed().left(40);
    x.price = field(c.req, "price").toLongLong(&okPrice);
    x.stock = field(c.req, "stock").toLongLong(&okStock);
    x.once = field(c.req, "once") == QLatin1String("1");
    if (x.name.isEmpty() || x.type.isEmpty() || !okPrice || !okStock || x.price < 1 || x.price > 100000 ||
        x.stock < 0 || x.stock > 1000000)
        return productsPage(c,
                            errorMsg(QStringLiteral("Give a name, a type, a price from 1 and a stock from 0. "
                                                    "請填寫名稱、類別、由1起的價錢及由0起的存貨。")),
                            400, true);
    if (x.id != 0) {
        const auto all = store::products(c.db, c.school);
        const auto it = std::find_if(all.begin(), all.end(), [&](const store::Product& q) { return q.id == x.id; });
        if (it == all.end())
            return productsPage(c, errorMsg(QStringLiteral("There is no product %1. 沒有編號 %1 的貨品。").arg(x.id)),
                                404, true);
        x.picture = it->picture;
    }
    // The photo's bytes where the request holds them: a 12 MB upload is not copied.
    const auto sent = c.req.files.find("picture");
    const QByteArray up = sent == c.req.files.end() ? QByteArray()
                                                    : QByteArray::fromRawData(sent->second.content.data(),
                                                                              qsizetype(sent->second.content.size()));
    QByteArray png;
    if (!up.isEmpty()) {
        auto r = picture::normalise(up);
        if (auto* why = std::get_if<QString>(&r)) {
            const QStringList parts = why->split(QLatin1Char('\n'));
            return productsPage(c, web::message(web::Msg::Error, parts.value(0), parts.value(1)), 400, true);
        }
        png = std::get<QByteArray>(r);
        // A new name for every upload, so the app never shows a cached old picture.
        x.picture = QStringLiteral("images/products/p") + Sessions::randomToken().left(16) + QStringLiteral(".png");
    }
    const qint64 id = store::saveProduct(c.db, c.school, x, c.who.user.id, png);
    productsPage(c, doneMsg(QStringLiteral("Product %1 saved").arg(id), QStringLiteral("貨品已儲存")));
}

void missionsGet(Ctx& c) {
    missionsPage(c, std::nullopt);
}

void missionsPost(Ctx& c) {
    if (field(c.req, "do") == QLatin1String("retire")) {
        const auto err = store::retireMission(c.db, c.school, field(c.req, "id").toLongLong(), c.who.user.id);
        return missionsPage(
            c, err ? errorMsg(*err) : doneMsg(QStringLiteral("Mission retired"), QStringLiteral("任務已停用")),
            err ? 400 : 200);
    }
    store::Mission m;
    m.id = field(c.req, "id").toLongLong();
    m.tag = field(c.req, "tag");
    m.name = field(c.req, "name").trimmed().left(120);
    m.info = field(c.req, "info").trimmed().left(2000);
    m.openDate = field(c.req, "open");
    m.closeDate = field(c.req, "close");
    m.repeatNote = field(c.req, "repeat").trimmed().left(40);
    for (const QString& g : field(c.req, "grades").split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!g.trimmed().isEmpty()) m.grades << g.trimmed();
    bool tagKnown = false;
    for (const GemKind& k : gemKinds(c.db, c.school))
        tagKnown = tagKnown || k.nameTc == m.tag;
    QString problem;
    if (m.name.isEmpty())
        problem = QStringLiteral("Give the mission a title. 請填寫任務標題。");
    else if (!tagKnown)
        problem = QStringLiteral("Choose a gem kind. 請選擇寶石類別。");
    else if (m.openDate.isEmpty() || m.closeDate.isEmpty() || !isDate(m.openDate) || !isDate(m.closeDate) ||
             m.closeDate < m.openDate)
        problem = QStringLiteral(
            "Give dates, the closing one not before the opening one. 請填寫日期，結束日期不可早於開始日期。");
    for (int i = 1; i <= 3 && problem.isEmpty(); ++i) {
        const QString title = field(c.req, qPrintable(QStringLiteral("level%1").arg(i))).trimmed().left(80);
        const QString gems = field(c.req, qPrintable(QStringLiteral("gems%1").arg(i)));
        if (title.isEmpty() && gems.trimmed().isEmpty()) continue;
        const auto g = gemsField(gems);
        if (title.isEmpty() || !g)
            problem = QStringLiteral(
                          "Level %1 needs a title and five numbers from 0 to 1000. 第%1級需要標題及五個0至1000的數字。")
                          .arg(i);
        else
            m.levels.append(store::MissionLevel{title, *g});
    }
    if (problem.isEmpty() && m.levels.isEmpty()) problem = QStringLiteral("Give at least one level. 請最少填寫一級。");
    if (!problem.isEmpty()) return missionsPage(c, errorMsg(problem), 400);
    const auto r = store::saveMission(c.db, c.school, m, c.who.user.id);
    if (auto* why = std::get_if<QString>(&r)) return missionsPage(c, errorMsg(*why), 400);
    missionsPage(c, doneMsg(QStringLiteral("Mission %1 saved").arg(std::get<qint64>(r)), QStringLiteral("任務已儲存")));
}
} // namespace console
