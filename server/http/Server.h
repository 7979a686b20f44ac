#pragma once
// schoolgems-server: an HTTPS listener (and, when asked, a plain HTTP one) over one store: an SQLite
// file in the data folder, or a PostgreSQL database that several server processes may share.

#include "DeploymentSettings.h"
#include "http/Listener.h"
#include "http/OidcOptions.h"

#include <QString>

class Sessions;

#include <memory>
#include <optional>

struct ServerOptions {
    QString bind = QStringLiteral("127.0.0.1");
    int httpPort = -1;    // -1: no plain listener; 0 picks a free port. It serves only the version check and the relay.
    int httpsPort = 8443; // 0 picks a free port
    QString dataDir;
    QString database;          // a postgresql:// address; empty: the SQLite file in the data folder
    QString certFile, keyFile; // both empty: the data folder's own CA and certificate
    DeploymentSettings settings;
    bool seedDemo = false;
    QString appVersion = QStringLiteral(SCHOOLGEMS_VERSION);
    ListenerLimits limits = ListenerLimits::defaults();
    // Proxies whose X-Forwarded-For names the client for the login brake; none: every peer is
    // the client itself.
    QList<QHostAddress> trustedProxies;
    // The guardians' weekly recap (send-recaps): the SMTP relay, its account and the sender.
    QString smtpUrl, smtpUser, smtpPasswordFile, mailFrom;
    OidcOptions oidc; // sign-in with the school's account; off unless an issuer is set
};

class SchoolServer {
  public:
    explicit SchoolServer(ServerOptions options);
    ~SchoolServer();
    SchoolServer(const SchoolServer&) = delete;
    SchoolServer& operator=(const SchoolServer&) = delete;

    // Opens the store, makes certificates and seeds as asked, binds both listeners and starts
    // serving on threads of its own. Returns an error line on failure.
    std::optional<QString> start();
    // Stops accepting, lets every request already begun finish and be answered, then returns.
    void stop();
    void wait(); // until stop()
    // Reads the certificate and key files again (a renewed pair) for the connections made from
    // now on; open connections carry on. A pair that cannot be used is refused with an error
    // line and the one in use keeps serving.
    std::optional<QString> reloadCertificate();

    int httpPort() const;
    int httpsPort() const;
    QString caFile() const;           // the CA the HTTPS certificate chains to
    QString clientConfigFile() const; // app settings pointing at this server, with that CA

    // The sign-in sessions, whose clock tests may set.
    Sessions& sessions();
    // A session for a user of the deployment's school without a password, for callers in this
    // process only (tests, tools); "" for an unknown user.
    QString openSessionFor(const QString& userId);

  private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
