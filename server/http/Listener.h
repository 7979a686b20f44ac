#pragma once
// Serves a cpp-httplib server's routes on an accept loop of our own, so that hostile or slow
// clients cannot hold the server: each request has one deadline for all of its bytes (not a
// time-out per read), idle keep-alive connections wait on threads of their own instead of
// holding the core-sized pool, and past the connection cap a client is turned away at once
// (503 on the plain listener) instead of queueing behind the others.

#include <httplib.h>

#include <QHostAddress>
#include <QList>

#include <functional>
#include <memory>

struct ListenerLimits {
    int requestDeadlineMs = 10'000; // from a request's first byte to its last
    int keepAliveMs = 5'000;        // an idle connection between requests
    int keepAliveMax = 100;         // requests on one connection
    int maxConnections = 512;       // open at once; the next one is turned away
    int backlog = 1024;             // the kernel's queue of connections not yet accepted
    int writeTimeoutMs = 5'000;     // a client that stops reading its answer
    static ListenerLimits defaults() { return {}; }
};

// httplib::Server with its request processing reachable, for our own loop.
class RoutedServer : public httplib::Server {
  public:
    using httplib::Server::process_request;
    socket_t listenSocket() const { return svr_sock_; }
};

class RoutedSslServer : public httplib::SSLServer {
  public:
    using httplib::Server::process_request;
    using httplib::SSLServer::SSLServer;
    socket_t listenSocket() const { return svr_sock_; }
};

class Listener {
  public:
    // One request read from the stream and answered; false ends the connection.
    using Process = std::function<bool(httplib::Stream&, bool closeConnection, bool& connectionClosed)>;
    template <class S> static Process processOf(S& server) {
        return [&server](httplib::Stream& strm, bool close, bool& closed) {
            return server.process_request(strm, close, closed, nullptr);
        };
    }

    // `tls` null for plain HTTP; the socket is bound and listening already.
    Listener(Process process, socket_t listenSocket, SSL_CTX* tls, ListenerLimits limits);
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Accepts until stop(); returns when every connection has ended.
    void run();
    // Stops accepting; a request already begun is still answered, then its connection closes.
    void stop();
    // Connections accepted from now on use `tls` (the listener takes a reference); open ones
    // keep the context they started with.
    void useTls(SSL_CTX* tls);

    // Installs the body cap on `server`: a declared length over the cap is refused with 413
    // before a byte of the body is read.
    // Caps request bodies: a declared body over `maxBytes` is answered 413 before it is read, and
    // the connection closed. Installs a pre-routing handler; a server that installs its own
    // afterwards must call screen() first in it (there is only one such handler).
    static void limitBodies(httplib::Server& server, std::size_t maxBytes);
    // `lengthRequired`: a body that declares no length (chunked) is refused with 411, for a path
    // held to less than the server's payload cap, which is all a chunked body is counted against.
    static httplib::Server::HandlerResponse screen(const httplib::Request& req, httplib::Response& res,
                                                   std::size_t maxBytes, bool lengthRequired = false);
    // For a pre-routing handler that answers before the body is read: the connection closes
    // after this answer, as it cannot carry another request.
    static void closeAfterThisAnswer();
    // The client a request comes from, for the brakes: the peer, unless the peer is one of the
    // `trusted` proxies; then X-Forwarded-For is read from its end, past entries that are trusted
    // proxies themselves, to the first address that is not (entries before that one are the
    // client's own word). An entry that is no address stops the walk where it is.
    static std::string clientAddress(const httplib::Request& req, const QList<QHostAddress>& trusted);
    // Takes Brotli out of a request's accepted encodings, so big answers go out gzipped.
    static void skipBrotli(const httplib::Request& req);
    // Warm worker threads kept for the machine's cores.
    static int warmWorkers();

    struct Impl;

  private:
    std::unique_ptr<Impl> d;
};
