#pragma once
// What the layers above the listener give it: the pages they serve on HTTPS and how the uploads
// they take are held to their caps. The HTTP layer knows no page; the server's wiring
// (server/Wiring.cpp), above the listener and the pages alike, fills this in once.
#include <QHostAddress>
#include <QList>

#include <cstddef>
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
struct ServerOptions;

// The server's own parts a page needs.
struct SiteParts {
    Db& db;
    Sessions& sessions;
    LoginThrottle& throttle;
    const ServerOptions& options;
    std::function<void()> schoolRenamed; // writes the app settings file again
};

struct SiteHooks {
    // Every page, form and sign-in route on the HTTPS listener.
    std::function<void(httplib::Server&, const SiteParts&)> servePages;
    // The largest body `path` takes, or 0 for the listener's own cap; and the path of the largest.
    std::function<std::size_t(const std::string& path)> bodyLimit;
    std::string largestUpload;
    // After the listener refused a body unread: the page's own answer, where it has one.
    std::function<void(const httplib::Request&, httplib::Response&)> bodyRefused;
    // Before an upload past the ordinary cap is read: true when it was answered instead.
    std::function<bool(Sessions&, const QString& school, const httplib::Request&, httplib::Response&)> waitForRoom;
    // After every answer on HTTPS.
    std::function<void()> answered;
};

const SiteHooks& siteHooks();
