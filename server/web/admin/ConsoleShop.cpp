// The shop's products and the school's missions.
#include "web/admin/ConsolePage.h"

#include "admin/Picture.h"
#include "http/Sessions.h"
#include "store/StoreAdmin.h"
#include "texts/Texts.h"
#include "web/Page.h"

#include <QDate>

#include <httplib.h>

namespace console {
namespace {
// The item a page's form edits: the one asked for, or the one a refused save was changing.
qint64 editId(Ctx& c, int status) {
    if (c.req.has_param("edit")) return field(c.req, "edit").toLongLong();
    return status == 400 && field(c.req, "do").isEmpty() ? field(c.req, "id").toLongLong() : 0;
}

std::optional<store::Product> productOf(Ctx& c, qint64 id) {
    for (const store::Product& x : store::products(c.db, c.school))
        if (x.id == id) return x;
    return std::nullopt;
}

// The form, filled with a product's values when it edits one (edit=ID), each beside what it
// showed, so a save changes only the fields changed in it.
// `typed`: a refused form shows its fields again as they were sent.
void productsPage(Ctx& c, std::optional<Data> msg, int status = 200, bool typed = false) {
    Page p;
    const auto edit = productOf(c, editId(c, status));
    const store::Product x =
        edit.value_or(store::Product{0, QStringLiteral("Gifts"), QStringLiteral("禮物"), {}, {}, 10, 10, false, false});
    Form f =
        edit
            ? saveForm(
                  "product", "/admin/products", QStringLiteral("Change product %1").arg(x.id),
                  QStringLiteral("更改貨品 %1").arg(x.id),
                  QStringLiteral("Only what you change here is saved. Picture: a PNG or JPEG photo of at most 12 MB, "
                                 "shown cropped to a square. 只會儲存你在此更改的內容。圖片：PNG 或 JPEG "
                                 "相片，最多 12 MB，以正方形裁切顯示。"))
            : saveForm("product", "/admin/products", QStringLiteral("Add a product"), QStringLiteral("新增貨品"),
                       QStringLiteral(
                           "To change a product, choose its number in the list. Picture: a PNG "
                           "or JPEG photo of at most 12 MB, shown cropped to a square. "
                           "要更改貨品，請在列表中選擇其編號。圖片：PNG 或 JPEG 相片，最多 12 MB，以正方形裁切顯示。"));
    if (edit) f.hidden("id", QString::number(x.id));
    const QString price = QString::number(x.price), stock = QString::number(x.stock),
                  once = x.once ? QStringLiteral("1") : QStringLiteral("0");
    // What the fields hold: the product's values, or what a refused save typed over them.
    const auto kept = [&](const char* name, const QString& otherwise) {
        return typed ? field(c.req, name) : otherwise;
    };
    f.text("name", QStringLiteral("Name"), QStringLiteral("名稱"), kept("name", x.name), "text", true)
        .text("type", QStringLiteral("Type (English)"), QStringLiteral("類別（英文）"), kept("type", x.type), "text",
              true)
        .text("type_tc", QStringLiteral("Type (Chinese)"), QStringLiteral("類別（中文）"), kept("type_tc", x.typeTc))
        .text("price", QStringLiteral("Price in gems"), QStringLiteral("價錢（寶石）"), kept("price", price), "number",
              true)
        .text("stock", QStringLiteral("Stock"), QStringLiteral("存貨"), kept("stock", stock), "number", true)
        .select("once", QStringLiteral("One per student"), QStringLiteral("每位學生限換一次"),
                {{"0", QStringLiteral("No 否")}, {"1", QStringLiteral("Yes 是")}}, kept("once", once))
        .file("picture", QStringLiteral("Picture"), QStringLiteral("圖片"), "image/png,image/jpeg");
    if (edit)
        f.shown("name", x.name)
            .shown("type", x.type)
            .shown("type_tc", x.typeTc)
            .shown("price", price)
            .shown("stock", stock)
            .shown("once", once);
    p.forms.push_back(f.done());
    Table t("products", QStringLiteral("Products"), QStringLiteral("貨品"),
            {{"No.", "編號"},
             {"Name", "名稱"},
             {"Type", "類別"},
             {"Price", "價錢"},
             {"Stock", "存貨"},
             {"Picture", "圖片"},
             {"", ""}});
    for (const store::Product& x : store::products(c.db, c.school)) {
        Row_ r;
        r.cell(QString::number(x.id), x.retired ? QString() : QStringLiteral("/admin/products?edit=%1").arg(x.id))
            .cell(x.name + (x.once ? QStringLiteral(" (once 限一次)") : QString()))
            .cell(x.type)
            .cell(QString::number(x.price))
            .cell(QString::number(x.stock))
            .cell(x.picture.isEmpty() ? QString() : QStringLiteral("Picture 圖片"),
                  x.picture.isEmpty() ? QString() : QLatin1Char('/') + x.picture);
        if (x.retired)
            r.cell(QStringLiteral("Retired 已停售"));
        else
            r.acts("/admin/products", x.id,
                   {{"retire", QStringLiteral("Retire…"), QStringLiteral("停售…"), false, true}});
        t.rows.push_back(r.done());
    }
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

std::optional<store::Mission> missionOf(Ctx& c, qint64 id) {
    for (const store::Mission& m : store::missions(c.db, c.school))
        if (m.id == id) return m;
    return std::nullopt;
}

// A mission's fields as its form shows them, by field name.
QHash<QString, QString> missionFields(const store::Mission& m) {
    QHash<QString, QString> f{{"tag", m.tag},
                              {"name", m.name},
                              {"info", m.info},
                              {"open", m.openDate},
                              {"close", m.closeDate},
                              {"repeat", m.repeatNote},
                              {"grades", m.grades.join(QStringLiteral(", "))}};
    for (int i = 0; i < 3; ++i) {
        QStringList gems;
        if (i < m.levels.size())
            for (qint64 n : m.levels[i].reward)
                gems << QString::number(n);
        f.insert(QStringLiteral("level%1").arg(i + 1), m.levels.value(i).title);
        f.insert(QStringLiteral("gems%1").arg(i + 1), gems.join(QLatin1Char(',')));
    }
    return f;
}
const char* const kMissionFields[] = {"tag",    "name",  "info",   "open",  "close",  "repeat", "grades",
                                      "level1", "gems1", "level2", "gems2", "level3", "gems3"};

// The form, filled with a mission's values when it edits one (edit=ID), each beside what it
// showed, so a save changes only the fields changed in it.
void missionsPage(Ctx& c, std::optional<Data> msg, int status = 200) {
    Page p;
    QList<QPair<QString, QString>> tags;
    for (const GemKind& k : gemKinds(c.db, c.school))
        tags.append({k.nameTc, k.nameEn + QLatin1Char(' ') + k.nameTc});
    const auto edit = missionOf(c, editId(c, status));
    store::Mission blank;
    blank.tag = tags.value(0).first;
    blank.openDate = QDate::currentDate().toString(Qt::ISODate);
    blank.closeDate = QDate::currentDate().addMonths(3).toString(Qt::ISODate);
    blank.levels.append(store::MissionLevel{QStringLiteral("Done"), Gems{1, 0, 0, 0, 0}});
    const QHash<QString, QString> v = missionFields(edit.value_or(blank));
    const QString note = QStringLiteral(
        "Gems of a level: five numbers, one per gem kind, such as 2,0,1,0,0. Grades: names separated by commas; "
        "empty for every grade. 每級寶石：五個數字，以逗號分隔。年級：以逗號分隔，留空即所有年級。");
    Form f = edit ? saveForm("mission", "/admin/missions", QStringLiteral("Change mission %1").arg(edit->id),
                             QStringLiteral("更改任務 %1").arg(edit->id),
                             QStringLiteral("Only what you change here is saved. 只會儲存你在此更改的內容。 ") + note)
                  : saveForm("mission", "/admin/missions", QStringLiteral("Add a mission"), QStringLiteral("新增任務"),
                             QStringLiteral("To change a mission, choose its number in the list. "
                                            "要更改任務，請在列表中選擇其編號。 ") +
                                 note);
    if (edit) f.hidden("id", QString::number(edit->id));
    f.select("tag", QStringLiteral("Gem kind"), QStringLiteral("寶石類別"), tags, v["tag"])
        .text("name", QStringLiteral("Title"), QStringLiteral("標題"), v["name"], "text", true)
        .area("info", QStringLiteral("Description"), QStringLiteral("描述"), v["info"])
        .text("open", QStringLiteral("Opens"), QStringLiteral("開始日期"), v["open"], "date", true)
        .text("close", QStringLiteral("Closes"), QStringLiteral("結束日期"), v["close"], "date", true)
        .text("repeat", QStringLiteral("Repeats (e.g. Weekly; empty: once)"),
              QStringLiteral("重複（例如每週；留空即一次）"), v["repeat"])
        .text("grades", QStringLiteral("Open to grades"), QStringLiteral("適用年級"), v["grades"])
        .text("level1", QStringLiteral("Level 1 title"), QStringLiteral("第一級標題"), v["level1"], "text", true)
        .text("gems1", QStringLiteral("Level 1 gems"), QStringLiteral("第一級寶石"), v["gems1"], "text", true)
        .text("level2", QStringLiteral("Level 2 title"), QStringLiteral("第二級標題"), v["level2"])
        .text("gems2", QStringLiteral("Level 2 gems"), QStringLiteral("第二級寶石"), v["gems2"])
        .text("level3", QStringLiteral("Level 3 title"), QStringLiteral("第三級標題"), v["level3"])
        .text("gems3", QStringLiteral("Level 3 gems"), QStringLiteral("第三級寶石"), v["gems3"]);
    if (edit)
        for (const char* name : kMissionFields)
            f.shown(name, v[QLatin1String(name)]);
    p.forms.push_back(f.done());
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
        r.cell(QString::number(m.id), m.retired ? QString() : QStringLiteral("/admin/missions?edit=%1").arg(m.id))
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
                   {{"retire", QStringLiteral("Retire…"), QStringLiteral("停用…"), false, true}});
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
        const qint64 id = field(c.req, "id").toLongLong();
        const auto x = productOf(c, id);
        if (x && !x->retired && field(c.req, "confirm") != QLatin1String("1"))
            return sendConfirm(c, "/admin/products", "retire", id, texts::text("console.retire_product").en,
                               texts::text("console.retire_product").tc,
                               texts::text("console.retire_product_question", {id, x->name}).en,
                               texts::text("console.retire_product_question", {id, x->name}).tc,
                               texts::text("console.retire_product_yes").en,
                               texts::text("console.retire_product_yes").tc);
        const auto err = store::retireProduct(c.db, c.school, id, c.who.user.id);
        return productsPage(c, err ? errorMsg(*err) : doneMsg(texts::text("console.product_retired", {id})),
                            err ? 400 : 200);
    }
    // A new product takes every field; a change starts from the product as stored and takes only
    // the fields the form changed, so a new price leaves the stock as it is.
    store::Product x;
    x.id = field(c.req, "id").toLongLong();
    if (x.id != 0) {
        const auto stored = productOf(c, x.id);
        if (!stored) return productsPage(c, errorMsg(texts::text("console.no_product", {x.id})), 404);
        x = *stored;
    }
    auto take = [&](const char* name) {
        return x.id != 0 ? changedField(c.req, name) : std::optional<QString>(field(c.req, name));
    };
    bool okPrice = true, okStock = true;
    if (const auto v = take("name")) x.name = v->trimmed().left(80);
    if (const auto v = take("type")) x.type = v->trimmed().left(40);
    if (const auto v = take("type_tc")) x.typeTc = v->trimmed().left(40);
    if (const auto v = take("price")) x.price = v->toLongLong(&okPrice);
    const auto stock = take("stock");
    if (stock) x.stock = stock->toLongLong(&okStock);
    if (const auto v = take("once")) x.once = *v == QLatin1String("1");
    if (x.name.isEmpty() || x.type.isEmpty() || !okPrice || !okStock || x.price < 1 || x.price > 100000 ||
        x.stock < 0 || x.stock > 1000000)
        return productsPage(c, errorMsg(texts::text("console.product_fields")), 400, true);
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
    const qint64 id = store::saveProduct(c.db, c.school, x, c.who.user.id, png, stock.has_value());
    productsPage(c, doneMsg(texts::text("console.product_saved", {id})));
}

void missionsGet(Ctx& c) {
    missionsPage(c, std::nullopt);
}

void missionsPost(Ctx& c) {
    if (field(c.req, "do") == QLatin1String("retire")) {
        const qint64 id = field(c.req, "id").toLongLong();
        const auto m = missionOf(c, id);
        if (m && !m->retired && field(c.req, "confirm") != QLatin1String("1"))
            return sendConfirm(c, "/admin/missions", "retire", id, texts::text("console.retire_mission").en,
                               texts::text("console.retire_mission").tc,
                               texts::text("console.retire_mission_question", {id, m->name}).en,
                               texts::text("console.retire_mission_question", {id, m->name}).tc,
                               texts::text("console.retire_mission_yes").en,
                               texts::text("console.retire_mission_yes").tc);
        const auto err = store::retireMission(c.db, c.school, id, c.who.user.id);
        return missionsPage(c, err ? errorMsg(*err) : doneMsg(texts::text("console.mission_retired", {id})),
                            err ? 400 : 200);
    }
    // A new mission takes every field; a change starts from the mission as stored and takes only
    // the fields the form changed.
    store::Mission m;
    m.id = field(c.req, "id").toLongLong();
    QHash<QString, QString> v;
    if (m.id != 0) {
        const auto stored = missionOf(c, m.id);
        if (!stored) return missionsPage(c, errorMsg(texts::text("console.no_mission", {m.id})), 404);
        v = missionFields(*stored);
    }
    for (const char* name : kMissionFields)
        if (m.id == 0)
            v.insert(QLatin1String(name), field(c.req, name));
        else if (const auto changed = changedField(c.req, name))
            v.insert(QLatin1String(name), *changed);
    m.tag = v["tag"];
    m.name = v["name"].trimmed().left(120);
    m.info = v["info"].trimmed().left(2000);
    m.openDate = v["open"];
    m.closeDate = v["close"];
    m.repeatNote = v["repeat"].trimmed().left(40);
    for (const QString& g : v["grades"].split(QLatin1Char(','), Qt::SkipEmptyParts))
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
        const QString title = v[QStringLiteral("level%1").arg(i)].trimmed().left(80);
        const QString gems = v[QStringLiteral("gems%1").arg(i)];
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
    missionsPage(c, doneMsg(texts::text("console.mission_saved", {std::get<qint64>(r)})));
}
} // namespace console
