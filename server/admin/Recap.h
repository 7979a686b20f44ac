#pragma once
// The weekly recap for guardians who asked for one: per linked child, the week's gems by kind,
// the awards with their reasons and the redemptions with their status, in the guardian's
// language, as HTML with a plain-text part and a signed unsubscribe link, sent by SMTP through
// libcurl. Each guardian gets one message a week however often it runs; a failed send is
// logged and tried again on the next run.
#include <QString>
#include <QTextStream>

#include <optional>

class Db;
struct VerbCall;

namespace recap {
struct Mail {
    QString smtpUrl; // smtps://host[:port] (TLS) or smtp://host[:port] (STARTTLS, required unless on loopback)
    QString user, password;
    QString from;
};
struct Options {
    Mail mail;
    QString base;        // https://host[:port] the unsubscribe links point at
    bool dryRun = false; // says what would be sent; sends and records nothing
    qint64 now = 0;      // seconds since the epoch
};
struct Outcome {
    int sent = 0, already = 0, failed = 0;
};
Outcome sendRecaps(Db& db, const QString& school, const Options& o, QTextStream& log);

// One message to one address; an error line on failure.
std::optional<QString> send(const Mail& mail, const QString& to, const QByteArray& message);
// "2027-W01": the ISO week of `now`, in local time.
QString weekOf(qint64 now);

// `send-recaps [--dry-run]` with the server's options.
int sendRecapsVerb(const VerbCall& call);
} // namespace recap
