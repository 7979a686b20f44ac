#pragma once
// The staff web pages and the product pictures under the web base.
namespace httplib {
class Server;
}
class Db;
struct DeploymentSettings;

// Pictures are served on both listeners, pages only where `secure` is true.
void serveWeb(httplib::Server& s, Db& db, const DeploymentSettings& settings, bool secure);
