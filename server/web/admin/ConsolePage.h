#pragma once
// What every console page is made of: its forms, tables, rows and messages, the request's context,
// and each page's handler, one file per group of pages (ConsoleAccounts.cpp and so on).
#include "web/admin/Console.h"

#include "store/Users.h"
#include "texts/Texts.h"
#include "web/Page.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace console {
using web::Data;
using web::str;

struct Form {
    Data d;
    Data fields = web::list();
    int n = 0;
    Form(const char* id, const char* action, bool post, const QString& en, const QString& tc, const QString& buttonEn,
         const QString& buttonTc) {
        d.set("form_id", id);
        d.set("action", action);
        d.set("method", post ? "post" : "get");
        d.set("post", post);
        d.set("heading_en", str(en));
        d.set("heading_tc", str(tc));
        d.set("button_en", str(buttonEn));
        d.set("button_tc", str(buttonTc));
    }
    Data base(const char* kind, const char* name, const QString& en, const QString& tc) {
        Data f;
        f.set(kind, true);
        f.set("name", name);
        f.set("fid", std::string(d.get("form_id")->string_value()) + "-" + name);
        f.set("label_en", str(en));
        f.set("label_tc", str(tc));
        return f;
    }
    Form& text(const char* name, const QString& en, const QString& tc, const QString& value = {},
               const char* type = "text", bool required = false) {
        Data f = base("is_text", name, en, tc);
        f.set("type", type);
        f.set("value", str(value));
        f.set("required", required);
        fields.push_back(f);
        return *this;
    }
    Form& area(const char* name, const QString& en, const QString& tc, const QString& value = {}) {
        Data f = base("is_area", name, en, tc);
        f.set("value", str(value));
        fields.push_back(f);
        return *this;
    }
    Form& select(const char* name, const QString& en, const QString& tc, const QList<QPair<QString, QString>>& options,
                 const QString& selected) {
        Data f = base("is_select", name, en, tc);
        Data opts = web::list();
        for (const auto& [value, label] : options) {
            Data o;
            o.set("value", str(value));
            o.set("label", str(label));
            o.set("selected", value == selected);
            opts.push_back(o);
        }
        f.set("options", opts);
        fields.push_back(f);
        return *this;
    }
    Form& check(const char* name, const QString& en, const QString& tc, bool checked = false) {
        Data f = base("is_check", name, en, tc);
        f.set("checked", checked);
        fields.push_back(f);
        return *this;
    }
    Form& file(const char* name, const QString& en, const QString& tc, const char* accept) {
        Data f = base("is_file", name, en, tc);
        f.set("accept", accept);
        fields.push_back(f);
        d.set("multipart", true);
        return *this;
    }
    Form& hidden(const char* name, const QString& value) {
        Data f;
        f.set("is_hidden", true);
        f.set("name", name);
        f.set("value", str(value));
        fields.push_back(f);
        return *this;
    }
    // What an edit form showed of a field, sent back beside it: a save changes only what differs.
    Form& shown(const char* name, const QString& value) {
        Data f;
        f.set("is_hidden", true);
        f.set("name", std::string("was_") + name);
        f.set("value", str(value));
        fields.push_back(f);
        return *this;
    }
    Form& note(const QString& text) {
        d.set("note", str(text));
        return *this;
    }
    Data done() {
        d.set("fields", fields);
        return d;
    }
};

// A form that posts to `action` with a Save button, its note first: how the console's edit
// forms start.
inline Form saveForm(const char* id, const char* action, const QString& en, const QString& tc, const QString& note) {
    Form f(id, action, true, en, tc, QStringLiteral("Save"), QStringLiteral("儲存"));
    f.note(note);
    return f;
}

struct Table {
    Data d;
    Data rows = web::list();
    Table(const char* id, const QString& en, const QString& tc, const QList<QPair<QString, QString>>& head) {
        d.set("table_id", id);
        d.set("heading_en", str(en));
        d.set("heading_tc", str(tc));
        Data h = web::list();
        for (const auto& [e, t] : head) {
            Data c;
            c.set("en", str(e));
            c.set("tc", str(t));
            h.push_back(c);
        }
        d.set("head", h);
    }
    void link(const QString& href, const char* id, const QString& en, const QString& tc) {
        Data items = d.get("links") ? *d.get("links")->get("items") : web::list();
        Data l;
        l.set("href", str(href));
        l.set("link_id", id);
        l.set("en", str(en));
        l.set("tc", str(tc));
        items.push_back(l);
        Data links;
        links.set("items", items);
        d.set("links", links);
    }
    Data done() {
        // Each cell carries its column's name, shown beside it where a phone stacks the row.
        const Data* head = d.get("head");
        Data labelled = web::list();
        for (const Data& r : rows.list_value()) {
            Data row = r;
            Data cells = web::list();
            std::size_t i = 0;
            for (const Data& c : r.get("cells")->list_value()) {
                Data cell = c;
                if (head && i < head->list_value().size()) {
                    const Data& h = head->list_value()[i];
                    cell.set("label_en", h.get("en")->string_value());
                    cell.set("label_tc", h.get("tc")->string_value());
                }
                ++i;
                cells.push_back(cell);
            }
            row.set("cells", cells);
            labelled.push_back(row);
        }
        d.set("rows", labelled);
        d.set("is_empty", rows.is_empty_list());
        return d;
    }
};

struct Row_ {
    Data cells = web::list();
    Row_& cell(const QString& value, const QString& href = {}) {
        Data c;
        c.set("value", str(value));
        if (!href.isEmpty()) c.set("href", str(href));
        c.set("acts", web::list());
        cells.push_back(c);
        return *this;
    }
    // A cell of buttons, each a small form posting `id` and `do` to `action`.
    struct Act {
        const char* verb;
        QString en, tc;
        bool askReason = false;
        bool quiet = false;
    };
    Row_& acts(const char* action, qint64 target, const QList<Act>& list) {
        Data c;
        c.set("value", "");
        Data a = web::list();
        for (const Act& x : list) {
            Data b;
            b.set("action", action);
            b.set("target", std::to_string(target));
            b.set("verb", x.verb);
            b.set("en", str(x.en));
            b.set("tc", str(x.tc));
            b.set("ask_reason", x.askReason);
            b.set("style", x.quiet ? "button quiet" : "button");
            a.push_back(b);
        }
        c.set("acts", a);
        cells.push_back(c);
        return *this;
    }
    Data done() {
        Data r;
        r.set("cells", cells);
        return r;
    }
};

struct Page {
    Data forms = web::list();
    Data tables = web::list();
    Data items = web::list();
    Data chart;
    bool hasChart = false;
    void line(bool ok, const QString& text) {
        Data l;
        l.set("ok", ok);
        l.set("line", str(text));
        items.push_back(l);
    }
};

struct Ctx {
    Db& db;
    const QString& school;
    const httplib::Request& req;
    httplib::Response& res;
    const Who& who;
    std::function<void()> schoolNamed; // may be empty
};

QString field(const httplib::Request& req, const char* name);
// On an edit: the field's new value when the form carries it and it differs from what the form
// showed (was_<name>); nothing when the stored value stays.
std::optional<QString> changedField(const httplib::Request& req, const char* name);
// A page that asks before `verb` is done to item `id`: the same action posted again with
// confirm=1 by its one button.
void sendConfirm(Ctx& c, const char* action, const char* verb, qint64 id, const QString& headingEn,
                 const QString& headingTc, const QString& questionEn, const QString& questionTc,
                 const QString& buttonEn, const QString& buttonTc);
QByteArray upload(const httplib::Request& req, const char* name);
bool isDate(const QString& d);
QString whoText(const Who& w);
void sendPage(const httplib::Request& req, httplib::Response& res, const Who& w, const QString& en, const QString& tc,
              Page& p, std::optional<Data> message = std::nullopt, int status = 200);
void sendCsv(httplib::Response& res, const QByteArray& csv, const char* name);
Data errorMsg(const QString& text);
Data errorMsg(const texts::Text& text);
Data doneMsg(const QString& en, const QString& tc);
Data doneMsg(const texts::Text& text);
QList<QPair<QString, QString>> classOptions(Db& db, const QString& school, bool withAll);
QString gemsLine(const QList<GemKind>& kinds, const Gems& g);
// The dark runs of the QR code of `text` as a template draws them: x, y and w of each, and the
// side in modules (cards::qrRuns).
Data qrRunsData(const QString& text, int* side);
// `path?k=v&...` of the items with a value.
QString href(const char* path, const QList<QPair<QString, QString>>& items);
// The next page and the way back to the first, after a table of a page.
void pageLinks(Table& t, const QString& first, const QString& next, bool paged, bool more,
               const char* firstEn = "Newest", const char* firstTc = "最新", const char* nextEn = "Older",
               const char* nextTc = "較早");

// The pages' handlers, by group.
void home(Ctx& c);
void rosterGet(Ctx& c);
void rosterPost(Ctx& c);
void rosterOneRosterPost(Ctx& c);
void accountsPost(Ctx& c);
void rosterCsv(Ctx& c);
void ordersGet(Ctx& c);
void ordersPost(Ctx& c);
void picklist(Ctx& c);
void ordersCsv(Ctx& c);
void awardsGet(Ctx& c);
void awardsPost(Ctx& c);
void cardsGet(Ctx& c);
void cardsPost(Ctx& c);
void productsGet(Ctx& c);
void productsPost(Ctx& c);
void missionsGet(Ctx& c);
void missionsPost(Ctx& c);
void reportsGet(Ctx& c);
void reportsCsv(Ctx& c);
void settingsGet(Ctx& c);
void settingsPost(Ctx& c);
void rankingsPost(Ctx& c);
void rankingStudentPost(Ctx& c);
void privacyGet(Ctx& c);
void privacyPost(Ctx& c);
void privacyStudentZip(Ctx& c);
void privacyPurge(Ctx& c);
void yearGet(Ctx& c);
void yearPost(Ctx& c);
// The office's pages (ConsoleOffice.cpp): the school's names, the day at a glance on the home,
// the accounts list and the confirm step before an account is disabled or given a password.
void schoolGet(Ctx& c);
void schoolPost(Ctx& c);
void peopleGet(Ctx& c);
void accountConfirm(Ctx& c);
Data today(Ctx& c);
// The history pages (ConsoleHistory.cpp): awards filtered and paged, orders once handed over or
// cancelled, the audit trail.
void awardsView(Ctx& c, std::optional<Data> msg, int status = 200);
void orderHistoryGet(Ctx& c);
void auditView(Ctx& c);
// ConsoleFamilies.cpp
void lettersGet(Ctx& c);
void lettersPost(Ctx& c);
void familiesGet(Ctx& c);
void familiesPost(Ctx& c);
} // namespace console
