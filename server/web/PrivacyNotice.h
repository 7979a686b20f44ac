#pragma once
// The privacy notice the school writes, served to anyone at /privacy.

#include <QString>

class Db;
namespace httplib {
class Server;
}

namespace web {
struct PrivacyNotice {
    QString en, tc;
};
// The school's own text, or a plain default until it writes one.
PrivacyNotice privacyNotice(Db& db);
void servePrivacyNotice(httplib::Server& s, Db& db);
} // namespace web
