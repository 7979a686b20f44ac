#pragma once
// What a handler sees of a request and what it hands back: the fields of the form, and the
// answer envelope plus the two things the log line needs.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

class Db;
class Sessions;
class LoginThrottle;
struct DeploymentSettings;
struct Session;

class Fields {
  public:
    Fields() = default;
    explicit Fields(QJsonObject o) : o_(std::move(o)) {}
    // A string, or a number written as text; "" when missing.
    QString text(const char* name) const;
    std::optional<qint64> integer(const char* name) const;
    QJsonValue value(const char* name) const { return o_.value(QLatin1String(name)); }

  private:
    QJsonObject o_;
};

struct Reply {
    QJsonObject body;
    QString userId;  // for the log line only
    QString outcome; // "ok" or the refusal reason
    Reply& as(const QString& user) {
        userId = user;
        return *this;
    }
};

Reply ok(const QJsonValue& result);
Reply okWith(const QJsonObject& members); // success true plus top-level members
Reply fail(const QString& reason);
Reply failWith(const QString& reason, const QJsonObject& members);

struct Ctx {
    Db& db;
    const DeploymentSettings& settings;
    QString appVersion;
    bool secure = false; // the request came over HTTPS
    Sessions* sessions = nullptr;
    LoginThrottle* throttle = nullptr;
    const Session* session = nullptr; // the caller's live session, when the request carried one
    QByteArray setCookie;             // out: a Set-Cookie header value for the answer
    QString idempotencyKey;           // the request's Idempotency-Key header, "" when it has none
    QString clientAddress;            // the peer's IP address, for the brake on guessed passwords
};

// The fields of a request from its `msg` field: decrypted when `sealed`, then a JSON object.
// Nothing when either step fails.
std::optional<QJsonObject> decodeFormMsg(const QString& msg, bool sealed);

QString nowText(); // local time as "yyyy-MM-dd HH:mm:ss", the form records are kept in
