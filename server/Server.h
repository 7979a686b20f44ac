#pragma once
// schoolgems-server: an HTTP and an HTTPS listener over one SQLite store in a data folder.

#include "DeploymentSettings.h"
#include "Listener.h"

#include <QString>

#include <memory>
#include <optional>

struct ServerOptions {
    QString bind = QStringLiteral("127.0.0.1");
    int httpPort = 8080;   // 0 picks a free port
    int httpsPort = 8443;  // 0 picks a free port
    QString dataDir;
    QString certFile, keyFile; // both empty: the data folder's own CA and certificate
    DeploymentSettings settings;
    bool seedDemo = false;
    QString appVersion = QStringLiteral(SCHOOLGEMS_VERSION);
    ListenerLimits limits = ListenerLimits::defaults();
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
    void stop();
    void wait(); // until stop()

    int httpPort() const;
    int httpsPort() const;
    QString caFile() const;         // the CA the HTTPS certificate chains to
    QString clientConfigFile() const; // app settings pointing at this server, with that CA

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
