#include "TcpServer.h"

#include "Log.h"
#include "SocketIo.h"

#include <stdexcept>
#include <system_error>

namespace lan {
namespace {

UniqueFd openListener(int family, int type, int protocol, const sockaddr_in& at) {
    UniqueFd fd(::socket(family, type | SOCK_CLOEXEC, protocol));
    if (!fd) throw std::system_error(errno, std::generic_category(), "socket");
    // Listening again right after a drop must not fail on the old connection's TIME_WAIT.
    int on = 1;
    ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0)
        throw std::system_error(errno, std::generic_category(), "bind " + endpointText(at));
    return fd;
}

} // namespace

TcpServer::TcpServer(int port, int family, int type, int protocol, KeepAlive keepAlive,
                     std::shared_ptr<const LocalAddressProvider> addresses)
    : LinkEnd(port, family, type, protocol, keepAlive),
      addresses_(addresses ? std::move(addresses) : std::make_shared<HostNameAddressProvider>()) {}

TcpServer::~TcpServer() {
    halt();
}

TcpServer::Listeners TcpServer::openListeners() {
    const auto list = addresses_->addresses();
    for (const auto& address : list)
        log(address);
    if (list.size() < 2) throw std::runtime_error("the host's address list has fewer than two addresses");
    const auto local = parseIpv4(list[1]);
    if (!local) throw std::runtime_error("not an IPv4 address: " + list[1]);
    Listeners l;
    l.send = openListener(family, type, protocol, makeAddress(*local, Port));
    l.receive = openListener(family, type, protocol, makeAddress(*local, Port + 1));
    if (::listen(l.send.get(), 1) != 0 || ::listen(l.receive.get(), 1) != 0)
        throw std::system_error(errno, std::generic_category(), "listen");
    return l;
}

void TcpServer::StartConnect() {
    if (onOwnThread()) throw std::logic_error("StartConnect called from the link's own thread");
    halt();
    Listeners l = openListeners();
    launch([this, l = std::move(l)](const Waker& stop) mutable { run(std::move(l), stop); });
}

void TcpServer::run(Listeners l, const Waker& stop) {
    markLinkThread(linkOwner());
    for (;;) {
        int error = 0;
        UniqueFd send = acceptUntilStopped(l.send.get(), stop, error);
        if (send) l.send.reset();
        UniqueFd receive;
        if (send) receive = acceptUntilStopped(l.receive.get(), stop, error);
        if (!receive) {
            if (error != ECANCELED) log("accept failed: " + errorText(error));
            return;
        }
        l.receive.reset();
        log("連線成功");

        LinkSession::Config config{keepAlive_, &Receive, nullptr, &ConnectionKill, true, linkOwner()};
        auto session = std::make_shared<LinkSession>(std::move(send), std::move(receive), config);
        setSession(session);
        const bool stopped = session->runUntilEnded(stop);
        setSession(nullptr);
        session.reset();
        if (stopped || ConnectionKill) return;
        try {
            l = openListeners();
        } catch (const std::exception& e) {
            log(std::string("listening again failed: ") + e.what());
            return;
        }
    }
}

} // namespace lan
