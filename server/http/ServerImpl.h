#pragma once
// What a running server holds, shared by its lifecycle (Server.cpp) and its request handling
// (ServerRequests.cpp).

#include "api/Endpoints.h"
#include "http/FolderLock.h"
#include "http/Listener.h"
#include "http/Routes.h"
#include "http/Server.h"
#include "http/Sessions.h"
#include "store/Db.h"

#include <thread>

struct SchoolServer::Impl {
    FolderLock folderLock; // first in, last out: held until everything below is closed
    ServerOptions o;
    std::unique_ptr<Db> db;
    Sessions sessions;
    LoginThrottle throttle{sessions};
    std::unique_ptr<RoutedServer> http; // none when the plain listener is switched off
    std::unique_ptr<RoutedSslServer> https;
    std::unique_ptr<Listener> httpListener, httpsListener;
    std::thread httpThread, httpsThread;
    int httpPort = 0, httpsPort = 0;
    QString ca, clientConfig;
    QString certFile, keyFile; // the pair in use, read again by reloadCertificate()

    void serveApi(httplib::Server& s, bool secure);
    void handle(const ServedEndpoint& e, const httplib::Request& req, httplib::Response& res, bool secure);
    void relay(const httplib::Request& req, httplib::Response& res, bool secure);
    Reply dispatch(const ServedEndpoint& e, const httplib::Request& req, const Fields& f, bool secure,
                   QByteArray& setCookie);
    std::optional<QString> writeClientConfig();
};
