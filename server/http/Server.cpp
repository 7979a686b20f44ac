#include "http/Server.h"
#include "http/ServerImpl.h"

#include "CatEncrypt.h"
#include "api/Api.h"
#include "api/Endpoints.h"
#include "http/Limits.h"
#include "http/Listener.h"
#include "http/Log.h"
#include "http/Routes.h"
#include "http/Sessions.h"
#include "http/Site.h"
#include "http/Tls.h"
#include "seed/Seed.h"
#include "store/Db.h"
#include "store/Schema.h"
#include "store/StoreSchool.h"
#include "store/StoreSessions.h"
#include "store/Users.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <httplib.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <mutex>
#include <thread>

namespace {
// From this size on an answer's making is handed back to the system once it is made.
constexpr std::size_t kTrimAfterBytes = 1024 * 1024;

// Every answer: no type guessing; over HTTPS, HTTPS only from now on and never inside a frame
// (a policy of its own beside the pages', so both hold).
void addSafetyHeaders(httplib::Response& res, bool secure) {
    res.set_header("X-Content-Type-Options", "nosniff");
    if (!secure) return;
    res.set_header("Strict-Transport-Security", "max-age=31536000");
    res.set_header("X-Frame-Options", "DENY");
    res.set_header("Content-Security-Policy", "frame-ancestors 'none'");
}
} // namespace

std::optional<QString> SchoolServer::Impl::writeClientConfig() {
    // The console renames the school from any of the listener's threads.
    static std::mutex writing;
    const std::lock_guard<std::mutex> hold(writing);
    // The app's own settings, pointed at the ports actually bound and at our CA.
    const QString host = o.bind == QLatin1String("0.0.0.0") ? QStringLiteral("127.0.0.1") : o.bind;
    // Every call goes over TLS: both bases and the relay name the HTTPS listener.
    const QString secured = QStringLiteral("https://%1:%2").arg(host).arg(httpsPort);
    const QString plain = secured;
    // The portal is the same listener's path too: an address on the compiled-in port would lead
    // nowhere on a server bound elsewhere.
    QJsonObject cfg{{"server_base_plain", plain},
                    {"server_base_secured", secured},
                    {"web_base", secured},
                    {"relay_endpoint", plain + QUrl(o.settings.relay_endpoint).path()},
                    {"elearning_portal", secured + QUrl(o.settings.elearning_portal).path()},
                    {"payload_passphrase", QString::fromLatin1(o.settings.payload_passphrase)},
                    {"payload_iv", QString::fromLatin1(o.settings.payload_iv.toHex())},
                    {"app_code", o.settings.app_code},
                    {"school_id", o.settings.school_id},
                    {"ca_certificates", ca}};
    // The school's own names for the login screen; a store with no school yet leaves them out and
    // the app shows its own.
    if (const auto names = store::schoolNames(*db, o.settings.school_id, o.settings.school_id)) {
        cfg.insert(QStringLiteral("school_name_en"), names->nameEn);
        cfg.insert(QStringLiteral("school_name_tc"), names->nameTc);
    }
    QFile f(clientConfig);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return QStringLiteral("cannot write ") + clientConfig;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner); // it holds the passphrase
    f.write(QJsonDocument(cfg).toJson());
    return std::nullopt;
}

SchoolServer::SchoolServer(ServerOptions options) : d(std::make_unique<Impl>()) {
    d->o = std::move(options);
}

SchoolServer::~SchoolServer() {
    stop();
}

std::optional<QString> SchoolServer::start() {
    ServerOptions& o = d->o;
    // The store holds password hashes and the form key, the folder the TLS keys: what this
    // process creates is its user's alone.
    ::umask(077);
    if (!QDir().mkpath(o.dataDir)) return QStringLiteral("cannot create the data folder ") + o.dataDir;
    // Held until this server is gone: a restore refuses to replace the store under it.
    if (auto err = d->folderLock.take(o.dataDir, FolderLock::Mode::Shared)) return err;
    const QDir dir(o.dataDir);
    Deployment::install(o.settings); // the cipher reads the passphrase and IV from here
    try {
        d->db =
            std::make_unique<Db>(o.database.isEmpty() ? dir.filePath(QStringLiteral("schoolgems.sqlite")) : o.database);
        // A store made before the umask above may be readable by others.
        if (o.database.isEmpty())
            for (const char* suffix : {"", "-wal", "-shm", "-journal"})
                if (const QString f = dir.filePath(QStringLiteral("schoolgems.sqlite") + QLatin1String(suffix));
                    QFile::exists(f))
                    QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        createSchema(*d->db);
        if (o.seedDemo) seedDemoSchool(*d->db, o.settings.school_id);
        d->sessions.attach(d->db.get());
        // Every process on the store signs forms with the same key, so a page served by one
        // process can be sent back to another.
        Sessions::useFormKey(store::formKey(*d->db, Sessions::randomToken()));
    } catch (const std::exception& e) {
        return QStringLiteral("storage: ") + QString::fromUtf8(e.what());
    }
    QString cert = o.certFile, key = o.keyFile;
    d->ca = cert;
    if (cert.isEmpty() != key.isEmpty()) return QStringLiteral("--cert and --key go together");
    if (cert.isEmpty()) {
        if (auto err = ensureCertificates(o.dataDir, cert, key, d->ca)) return err;
    }
    d->certFile = cert;
    d->keyFile = key;
    if (o.httpPort >= 0) d->http = std::make_unique<RoutedServer>();
    d->https = std::make_unique<RoutedSslServer>(cert.toLocal8Bit().constData(), key.toLocal8Bit().constData());
    if (!d->https->is_valid()) return QStringLiteral("the HTTPS certificate or key cannot be loaded");
    for (httplib::Server* s :
         {static_cast<httplib::Server*>(d->http.get()), static_cast<httplib::Server*>(d->https.get())}) {
        if (!s) continue;
        Listener::limitBodies(*s, limits::kMaxBodyBytes);
        // Only the answers' Keep-Alive header reads these; the listener applies them.
        s->set_keep_alive_max_count(std::size_t(o.limits.keepAliveMax));
        s->set_keep_alive_timeout(o.limits.keepAliveMs / 1000);
        const bool secure = s == d->https.get();
        s->set_post_routing_handler([secure](const httplib::Request&, httplib::Response& res) {
            addSafetyHeaders(res, secure);
            if (secure) siteHooks().answered();
            // A large answer (an export, a long page) was built from many small blocks, freed by
            // now but kept by this worker's heap; they go back to the system, so the server's
            // size after it is its size before.
            if (res.body.size() >= kTrimAfterBytes) malloc_trim(0);
        });
    }
    if (d->http) d->serveApi(*d->http, false);
    // The console's uploads are the only bodies past the usual cap. Every path is held to its
    // cap by the length a body declares; a chunked body, which declares none, is counted only
    // against the largest cap, so only the path of that cap takes one.
    const std::size_t largest = siteHooks().bodyLimit(siteHooks().largestUpload);
    // Blocks of a megabyte and more (an upload's body) are mapped apart and go back to the
    // system when freed; else each worker thread's heap would keep the largest body it has read.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    d->https->set_payload_max_length(largest);
    d->https->set_pre_routing_handler([this, largest](const httplib::Request& req, httplib::Response& res) {
        const std::size_t upload = siteHooks().bodyLimit(req.path);
        const std::size_t cap = upload ? upload : limits::kMaxBodyBytes;
        const auto r = Listener::screen(req, res, cap, cap < largest);
        if (r == httplib::Server::HandlerResponse::Handled) {
            siteHooks().bodyRefused(req, res);
            return r;
        }
        return siteHooks().waitForRoom(d->sessions, d->o.settings.school_id, req, res)
                   ? httplib::Server::HandlerResponse::Handled
                   : r;
    });
    d->serveApi(*d->https, true);

    auto bindOne = [&](httplib::Server& s, int port, int& bound) -> bool {
        const std::string host = o.bind.toStdString();
        if (port == 0)
            bound = s.bind_to_any_port(host);
        else
            bound = s.bind_to_port(host, port) ? port : -1;
        return bound > 0;
    };
    if (d->http && !bindOne(*d->http, o.httpPort, d->httpPort))
        return QStringLiteral("cannot listen on %1:%2").arg(o.bind).arg(o.httpPort);
    if (!bindOne(*d->https, o.httpsPort, d->httpsPort))
        return QStringLiteral("cannot listen on %1:%2").arg(o.bind).arg(o.httpsPort);
    d->clientConfig = dir.filePath(QStringLiteral("client.json"));
    if (auto err = d->writeClientConfig()) return err;
    // A client that goes away mid-answer must not end the process (TLS writes cannot say so).
    std::signal(SIGPIPE, SIG_IGN);
    if (d->http) {
        d->httpListener =
            std::make_unique<Listener>(Listener::processOf(*d->http), d->http->listenSocket(), nullptr, o.limits);
        d->httpThread = std::thread([this] { d->httpListener->run(); });
    }
    d->httpsListener = std::make_unique<Listener>(Listener::processOf(*d->https), d->https->listenSocket(),
                                                  d->https->ssl_context(), o.limits);
    d->httpsThread = std::thread([this] { d->httpsListener->run(); });
    return std::nullopt;
}

std::optional<QString> SchoolServer::reloadCertificate() {
    if (!d->https || !d->httpsListener) return QStringLiteral("the server is not running");
    QString error;
    SSL_CTX* fresh = serverContextLike(d->https->ssl_context(), d->certFile, d->keyFile, error);
    if (!fresh) return error;
    d->httpsListener->useTls(fresh);
    SSL_CTX_free(fresh); // the listener holds its own reference
    return std::nullopt;
}

void SchoolServer::stop() {
    if (d->httpListener) d->httpListener->stop();
    if (d->httpsListener) d->httpsListener->stop();
    wait();
    if (!d->httpListener && !d->httpsListener) return;
    // The listening sockets are ours to close: the library never ran its own loop on them.
    for (socket_t fd : {d->http ? d->http->listenSocket() : -1, d->https ? d->https->listenSocket() : -1})
        if (fd >= 0) ::close(fd);
    d->httpListener.reset();
    d->httpsListener.reset();
}

void SchoolServer::wait() {
    if (d->httpThread.joinable()) d->httpThread.join();
    if (d->httpsThread.joinable()) d->httpsThread.join();
}

int SchoolServer::httpPort() const {
    return d->httpPort;
}
int SchoolServer::httpsPort() const {
    return d->httpsPort;
}
QString SchoolServer::caFile() const {
    return d->ca;
}
QString SchoolServer::clientConfigFile() const {
    return d->clientConfig;
}

Sessions& SchoolServer::sessions() {
    return d->sessions;
}

QString SchoolServer::openSessionFor(const QString& userId) {
    if (!d->db) return {};
    const auto u = findUser(*d->db, d->o.settings.school_id, userId);
    return u ? d->sessions.open(*u) : QString();
}
