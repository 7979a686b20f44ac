#pragma once
// The school's console under /admin/ on HTTPS: accounts and the roster, missions, the shop,
// orders, awards, cards, reports, limits and the audit trail. Every page passes guardConsole()
// first; its handlers hold the rules and call store functions for everything they read or write.
#include "store/Users.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib
class Db;
class Sessions;
namespace web {
class Pages;
}

namespace console {
enum class Need { Staff, Administrator };

struct Who {
    User user;
    bool administrator = false;
};

// The console's every path, exact: without a session the pages' guard serves the sign-in form.
const QList<std::string>& paths();
// The largest body a console path takes (uploads), or 0 for the listener's own limit.
std::size_t bodyLimit(const std::string& path);
// The path of the largest of those: a phone's photo on the product form.
inline constexpr const char* kLargestUpload = "/admin/products";
// After the listener refused a console path's body unread: its answer becomes the console's
// own page, in both languages. Other paths keep the listener's plain answer.
void bodyRefused(const httplib::Request& req, httplib::Response& res);
// Uploads past the ordinary body cap come only from a signed-in member of staff, and are
// received so many bytes at once (one photo of the largest size), since each is held whole while
// it is read: a request that finds no room waits a few seconds for it, then is answered busy
// unread. True when it was answered.
bool waitForUploadRoom(Sessions& sessions, const QString& school, const httplib::Request& req, httplib::Response& res);
// After every answer: gives back the room this thread's request took.
void uploadDone();

// The one check of every console request: a live session of a staff member of the school, the
// administrator right where `need` says so, and on a POST the form token made for that session
// and user. On refusal the answer is sent and nothing is returned.
std::optional<Who> guardConsole(Db& db, Sessions& sessions, const QString& school, const httplib::Request& req,
                                httplib::Response& res, Need need);

// Each console path on its literal route, behind the pages' session rule and then guardConsole().
// `schoolNamed` runs after the console renames the school (the server writes client.json again).
void serveConsole(web::Pages& s, Db& db, Sessions& sessions, const QString& school,
                  std::function<void()> schoolNamed = {});
} // namespace console
