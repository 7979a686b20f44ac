#pragma once
// Every staff and console page is rendered here, from a Mustache template under
// server/web/templates/ (compiled in as resources) inside the one layout that brings the
// stylesheet, the phone viewport, the bilingual heading and the message block.
//
// Usage:
//   web::Data d;                                   // kainjow::mustache::data
//   d.set("school", web::str(name));               // values are HTML-escaped by {{school}}
//   d.set("message", web::message(web::Msg::Done, "Saved", "已儲存"));  // optional banner
//   web::send(res, 200, web::renderPage("Pupils", "學生", "pupils", d));
// with templates/pupils.mustache holding only the page's <main> content. Templates may use the
// shared partials of templates/partials/ ({{>field}}, {{>gems}} ...). Never use {{{ }}}.
#include <kainjow/mustache.hpp>

#include <QString>

#include <exception>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace web {
using Data = kainjow::mustache::data;

inline std::string str(const QString& s) {
    return s.toStdString();
}
inline Data list() {
    return Data(Data::type::list);
}

enum class Msg { Error, Note, Done };
// The message block's data: `en` is the text tests and scripts read (element id `id`), `tc`
// its Chinese line shown beneath it.
Data message(Msg kind, const QString& en, const QString& tc = {}, const QString& id = QStringLiteral("error"));

// "Please sign in. 請登入。" as its English and its Chinese part, for the message block.
std::pair<QString, QString> splitBilingual(const QString& text);

// `templateName` without folder or ".mustache"; `data` also reaches the layout (its "message").
QString renderPage(const QString& titleEn, const QString& titleTc, const QString& templateName, Data data);
// A page that only says something: a refusal, a note or a confirmation.
QString messagePage(const QString& titleEn, const QString& titleTc, Msg kind, const QString& en,
                    const QString& tc = {});

// A page's request that failed with `e`: logged with the user it was for, and answered with what
// it left stored. A change saved before the failure (`stored`) is reported saved; else nothing
// was changed, and a store that cannot be reached is answered 503 with Retry-After.
void answerFailure(const httplib::Request& req, httplib::Response& res, const QString& user, const std::exception& e,
                   bool stored);

// The stylesheet's address, with its content hash in the name.
QString stylesheetPath();
// /static/ files: long-lived, since a new content gets a new name.
void serveStatic(httplib::Server& s);
} // namespace web
