#pragma once
// The staff web pages and the product pictures under the web base.
#include <QHostAddress>
#include <QList>
#include <QString>

#include <functional>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib
class Db;
class Sessions;
class LoginThrottle;
struct DeploymentSettings;

namespace web {
class Pages;
}

// The product pictures, then the staff pages through `pages`.
void serveWeb(httplib::Server& s, web::Pages& pages, Db& db, const DeploymentSettings& settings);

namespace web {
// A staff page's path and the session it needs.
struct PageRule {
    std::string path;
    const char* userParam; // the field naming the staff member; nullptr: any signed-in member of the school
};
// Every staff page the server serves.
QList<PageRule> pageRules(const DeploymentSettings& settings);

// Registers the staff pages, each on its literal path and behind its own rule: the handler runs
// only for a live session of the right user, and the sign-in form is shown in its place
// otherwise. A path without a rule cannot be registered.
class Pages {
  public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    Pages(httplib::Server& s, Sessions& sessions, const DeploymentSettings& settings);
    void Get(const std::string& path, Handler h) { add(false, path, std::move(h)); }
    void Post(const std::string& path, Handler h) { add(true, path, std::move(h)); }

  private:
    void add(bool post, const std::string& path, Handler h);
    httplib::Server& s_;
    Sessions& sessions_;
    QList<PageRule> rules_;
    QString school_;
};

// The sign-in form's answer, on its literal path; it sends the user back only to a staff page.
// `trustedProxies` as the server's options name them, for the brake's client address.
void serveSignIn(httplib::Server& s, Db& db, Sessions& sessions, LoginThrottle& throttle,
                 const DeploymentSettings& settings, const QList<QHostAddress>& trustedProxies);
} // namespace web
