// The one place the listener meets the pages: which routes the HTTPS listener serves, and the
// console's rules for the uploads it takes.
#include "http/Log.h"
#include "http/Server.h"
#include "http/Site.h"
#include "web/Web.h"
#include "web/admin/Console.h"
#include "web/family/Family.h"

const SiteHooks& siteHooks() {
    static const SiteHooks hooks{
        [](httplib::Server& s, const SiteParts& p) {
            const ServerOptions& o = p.options;
            web::serveSignIn(s, p.db, p.sessions, p.throttle, o.settings, o.trustedProxies, &o.oidc);
            web::Pages pages(s, p.sessions, o.settings, &o.oidc);
            serveWeb(s, pages, p.db, o.settings);
            console::serveConsole(pages, p.db, p.sessions, o.settings.school_id, p.schoolRenamed);
            family::serveFamily(s, p.db, p.sessions, p.throttle, o.settings, o.trustedProxies);
        },
        [](const std::string& path) { return console::bodyLimit(path); },
        console::kLargestUpload,
        [](const httplib::Request& req, httplib::Response& res) { console::bodyRefused(req, res); },
        [](Sessions& sessions, const QString& school, const httplib::Request& req, httplib::Response& res) {
            return console::waitForUploadRoom(sessions, school, req, res);
        },
        [] { console::uploadDone(); },
    };
    return hooks;
}
