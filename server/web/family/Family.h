#pragma once
// The family pages under /family/ on HTTPS: a guardian signs up with the code on the letter the
// school printed, signs in with an e-mail and a password, and sees each linked child's gems,
// records, redemptions and open missions, and nothing about any other student. Their sessions
// are their own (guardians are not users of the app), with the staff pages' cookie rules, form
// tokens and brakes on guessed passwords and codes.
#include <QHostAddress>
#include <QList>
#include <QString>

namespace httplib {
class Server;
}
class Db;
class Sessions;
class LoginThrottle;
struct DeploymentSettings;

namespace family {
constexpr const char* kCookie = "sg_family";
void serveFamily(httplib::Server& s, Db& db, Sessions& sessions, LoginThrottle& throttle,
                 const DeploymentSettings& settings, const QList<QHostAddress>& trustedProxies);
// The sign-up address a letter's QR code opens, on `base` ("https://host:port").
QString signUpLink(const QString& base, const QString& code);
} // namespace family
