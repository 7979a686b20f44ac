#pragma once
// The staff web pages and the product pictures under the web base.
namespace httplib {
class Server;
}
class Db;
class Sessions;
class LoginThrottle;
struct DeploymentSettings;

// Pictures are served on both listeners, pages only where `secure` is true.
void serveWeb(httplib::Server& s, Db& db, const DeploymentSettings& settings, bool secure);

namespace web {
// The pages' session rule, the sign-in form shown in its place, and the CSRF token every form
// carries: checked before any page handler runs.
void guardPages(httplib::Server& s, Db& db, Sessions& sessions, LoginThrottle& throttle,
                const DeploymentSettings& settings);
} // namespace web
