#pragma once
// The app's only HTTP client. TLS is always verified; the deployment may add trusted CAs.
// Every request ends: after the deployment's transfer timeout it fails like a lost connection,
// and an answer over its size cap is cut off before it is held whole.
// Cookies the server sets (its sign-in session) live in one jar in memory only, never on disk,
// until logout.

#include "CatForm.h"

#include <QByteArray>
#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

class QNetworkAccessManager;
class SessionCookieJar;
class QNetworkReply;
class QNetworkRequest;

using RequestHeaders = QList<QPair<QByteArray, QByteArray>>;

struct TransportResult {
    enum class Outcome {
        Body,         // HTTP status below 400, `body` holds the answer
        HttpFailure,  // HTTP status 400 or above
        HostNotFound, // the host name did not resolve
        OtherFailure, // any other transport failure (refused, TLS, cut short ...)
        Cancelled,    // aborted because its owner went away, or the client shut down
        TooLarge,     // the answer outgrew its cap and was dropped unread
    };
    Outcome outcome = Outcome::OtherFailure;
    int httpStatus = 0; // 0 when no HTTP answer came
    QByteArray body;
    QString errorText; // the platform's text, for the log

    bool ok() const { return outcome == Outcome::Body; }
    // A transport or HTTP failure; an oversized answer is an unreadable one, not a failure.
    bool failed() const {
        return outcome != Outcome::Body && outcome != Outcome::Cancelled && outcome != Outcome::TooLarge;
    }
    QString text() const { return QString::fromUtf8(body); }
};

class Transport : public QObject {
    Q_OBJECT
  public:
    explicit Transport(QObject* parent = nullptr);
    ~Transport() override;

    // The app-wide client, made on first use and deleted as the application object goes.
    static Transport* instance();

    // Largest answer a routine reads: room for a whole school's ranking many times over (a few
    // hundred bytes a student), and still read and parsed well within a second.
    static constexpr qint64 kMaxAnswerBytes = 4 * 1024 * 1024;
    // Largest picture download: photos of shop items can be bigger than any API answer.
    static constexpr qint64 kMaxDownloadBytes = 16 * 1024 * 1024;

    // When `owner` is destroyed before the answer, the request is aborted and the result is
    // Cancelled, so nothing stays pending on a screen that has gone.
    QCoro::Task<TransportResult> post(QUrl url, FormBody body, QObject* owner = nullptr);
    // The same POST with extra request headers (name, value); no other request carries them.
    QCoro::Task<TransportResult> post(QUrl url, FormBody body, QObject* owner, const RequestHeaders& headers);
    QCoro::Task<TransportResult> get(QUrl url, QObject* owner = nullptr);
    // Pictures: a GET whose body is taken as bytes.
    QCoro::Task<TransportResult> download(QUrl url, QObject* owner = nullptr);

    // The cookies a request to `url` would carry, for handing to a web panel before it loads
    // a page of the server (its own cookie store is apart from this one).
    QList<QNetworkCookie> cookiesFor(const QUrl& url) const;
    // Forgets every cookie: the logout, and the logout after a password change.
    void clearCookies();

  private:
    QNetworkRequest makeRequest(const QUrl& url) const;
    QCoro::Task<TransportResult> finish(QNetworkReply* reply, QObject* owner, qint64 maxBytes);

    QNetworkAccessManager* nam_;
    SessionCookieJar* jar_;
};
