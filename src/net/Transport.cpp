#include "Transport.h"

#include "DeploymentSettings.h"

#include "AppLog.h"
#include <QCoreApplication>

#include <QDebug>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

#include <coroutine>
#include <memory>

namespace {
// Resumes on `finished`, or when the reply is destroyed unfinished (its manager went away).
class ReplyDone {
  public:
    explicit ReplyDone(QNetworkReply* reply) : reply_(reply) {}
    bool await_ready() const noexcept { return !reply_ || reply_->isFinished(); }
    void await_suspend(std::coroutine_handle<> h) {
        auto once = std::make_shared<bool>(false);
        auto resume = [h, once]() {
            if (std::exchange(*once, true)) return;
            h.resume();
        };
        finished_ = QObject::connect(reply_, &QNetworkReply::finished, reply_, resume);
        destroyed_ = QObject::connect(reply_, &QObject::destroyed, resume);
    }
    void await_resume() noexcept {
        QObject::disconnect(finished_);
        QObject::disconnect(destroyed_);
    }

  private:
    QPointer<QNetworkReply> reply_;
    QMetaObject::Connection finished_;
    QMetaObject::Connection destroyed_;
};

// Extra CAs, read once per file: the default trusted set plus the deployment's.
QSslConfiguration sslConfigurationFor(const QString& caPath) {
    static QMap<QString, QSslConfiguration> cache;
    auto it = cache.find(caPath);
    if (it != cache.end()) return *it;
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    if (!caPath.isEmpty()) {
        const QList<QSslCertificate> cas = QSslCertificate::fromPath(caPath, QSsl::Pem);
        if (cas.isEmpty())
            qCWarning(lcNet).noquote() << "no CA certificates could be read from" << caPath;
        else
            conf.addCaCertificates(cas);
    }
    return *cache.insert(caPath, conf);
}

// Why the transport itself aborted a reply, kept on the reply.
constexpr char kEndedBy[] = "sgEndedBy";
enum class EndedBy { Nothing, Timeout, TooLarge };

EndedBy endedBy(const QNetworkReply* reply) {
    return EndedBy(reply->property(kEndedBy).toInt());
}

void endReply(QNetworkReply* reply, EndedBy why) {
    if (endedBy(reply) != EndedBy::Nothing) return;
    reply->setProperty(kEndedBy, int(why));
    reply->abort();
}

// One deadline for the whole exchange (not reset by trickling bytes), and the size cap, checked
// on the announced length and again on the bytes as they come.
void bound(QNetworkReply* reply, int timeoutMs, qint64 maxBytes) {
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply] { endReply(reply, EndedBy::Timeout); });
    timer->start(timeoutMs);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes) endReply(reply, EndedBy::TooLarge);
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes](qint64 received, qint64) {
        if (received > maxBytes) endReply(reply, EndedBy::TooLarge);
    });
    // A compressed answer announces no length, and its last bytes may come without progress.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, maxBytes] {
        if (reply->bytesAvailable() > maxBytes) endReply(reply, EndedBy::TooLarge);
    });
}

TransportResult resultOf(QNetworkReply* reply, int timeoutMs, qint64 maxBytes) {
    if (reply->error() == QNetworkReply::NoError && reply->bytesAvailable() > maxBytes)
        endReply(reply, EndedBy::TooLarge);
    TransportResult r;
    r.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.errorText = reply->errorString();
    const QNetworkReply::NetworkError err = reply->error();
    if (endedBy(reply) == EndedBy::Timeout) {
        r.outcome = TransportResult::Outcome::OtherFailure;
        r.errorText = QStringLiteral("no complete answer within %1 ms").arg(timeoutMs);
    } else if (endedBy(reply) == EndedBy::TooLarge) {
        r.outcome = TransportResult::Outcome::TooLarge;
        r.errorText = QStringLiteral("answer larger than its cap");
    } else if (err == QNetworkReply::OperationCanceledError) {
        r.outcome = TransportResult::Outcome::Cancelled;
    } else if (r.httpStatus >= 400) {
        r.outcome = TransportResult::Outcome::HttpFailure;
    } else if (err == QNetworkReply::HostNotFoundError) {
        r.outcome = TransportResult::Outcome::HostNotFound;
    } else if (err != QNetworkReply::NoError) {
        r.outcome = TransportResult::Outcome::OtherFailure;
    } else {
        r.outcome = TransportResult::Outcome::Body;
        r.body = reply->readAll();
        r.errorText.clear();
    }
    return r;
}
} // namespace

// QNetworkCookieJar already keeps its cookies in memory only; this adds a way to empty it.
class SessionCookieJar : public QNetworkCookieJar {
  public:
    using QNetworkCookieJar::QNetworkCookieJar;
    void clear() { setAllCookies({}); }
};

Transport::Transport(QObject* parent)
    : QObject(parent), nam_(new QNetworkAccessManager(this)), jar_(new SessionCookieJar) {
    nam_->setCookieJar(jar_); // the manager now owns it, and lives as long as we do
}

QList<QNetworkCookie> Transport::cookiesFor(const QUrl& url) const {
    return jar_->cookiesForUrl(url);
}

void Transport::clearCookies() {
    jar_->clear();
}

Transport::~Transport() = default;

namespace {
QPointer<Transport> appTransport;
// Early in the application's destruction, while TLS connections can still close normally.
void dropAppTransport() {
    delete appTransport.data();
}
} // namespace

Transport* Transport::instance() {
    if (!appTransport) {
        appTransport = new Transport;
        qAddPostRoutine(dropAppTransport);
    }
    return appTransport;
}

QNetworkRequest Transport::makeRequest(const QUrl& url) const {
    QNetworkRequest req(url);
    if (url.scheme() == QLatin1String("https"))
        req.setSslConfiguration(sslConfigurationFor(Deployment::current().ca_certificates));
    return req;
}

QCoro::Task<TransportResult> Transport::post(QUrl url, FormBody body, QObject* owner) {
    QNetworkRequest req = makeRequest(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, body.contentType);
    return finish(nam_->post(req, body.body), owner, kMaxAnswerBytes);
}

QCoro::Task<TransportResult> Transport::post(QUrl url, FormBody body, QObject* owner, const RequestHeaders& headers) {
    QNetworkRequest req = makeRequest(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, body.contentType);
    for (const auto& [name, value] : headers)
        req.setRawHeader(name, value);
    return finish(nam_->post(req, body.body), owner, kMaxAnswerBytes);
}

QCoro::Task<TransportResult> Transport::get(QUrl url, QObject* owner) {
    return finish(nam_->get(makeRequest(url)), owner, kMaxAnswerBytes);
}

QCoro::Task<TransportResult> Transport::download(QUrl url, QObject* owner) {
    return finish(nam_->get(makeRequest(url)), owner, kMaxDownloadBytes);
}

QCoro::Task<TransportResult> Transport::finish(QNetworkReply* reply, QObject* owner, qint64 maxBytes) {
    // TLS errors end the request; they are never ignored.
    if (owner) QObject::connect(owner, &QObject::destroyed, reply, &QNetworkReply::abort);
    const int timeoutMs = Deployment::current().transfer_timeout_ms;
    bound(reply, timeoutMs, maxBytes);
    QPointer<QNetworkReply> guard(reply);
    co_await ReplyDone(reply);
    if (!guard) {
        TransportResult gone;
        gone.outcome = TransportResult::Outcome::Cancelled;
        gone.errorText = QStringLiteral("request dropped: the network client was shut down");
        co_return gone;
    }
    TransportResult r = resultOf(reply, timeoutMs, maxBytes);
    reply->deleteLater();
    co_return r;
}
