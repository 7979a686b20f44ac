#include "TcpClient.h"

#include "Log.h"
#include "SocketIo.h"

#include <stdexcept>

namespace lan {

TcpClient::TcpClient(std::string ip, int port, int family, int type, int protocol, KeepAlive keepAlive)
    : LinkEnd(port, family, type, protocol, keepAlive), IP(std::move(ip)) {}

TcpClient::~TcpClient() {
    halt();
}

void TcpClient::StartConnect() {
    if (onOwnThread()) throw std::logic_error("StartConnect called from the link's own thread");
    halt();
    UniqueFd send(::socket(family, type | SOCK_CLOEXEC, protocol));
    UniqueFd receive(::socket(family, type | SOCK_CLOEXEC, protocol));
    if (!send || !receive) {
        log("socket failed: " + errorText(errno));
        return;
    }
    launch([this, s = std::move(send), r = std::move(receive)](const Waker& stop) mutable {
        run(std::move(s), std::move(r), stop);
    });
}

void TcpClient::run(UniqueFd send, UniqueFd receive, const Waker& stop) {
    markLinkThread(linkOwner());
    const auto server = parseIpv4(IP);
    if (!server) {
        log("not an IPv4 address: " + IP);
        return;
    }
    int error = connectUntilStopped(send.get(), makeAddress(*server, Port + 1), stop);
    if (error == 0) error = connectUntilStopped(receive.get(), makeAddress(*server, Port), stop);
    if (error != 0) {
        if (error != ECANCELED) log("connect to " + IP + " failed: " + errorText(error));
        return;
    }
    log("連線成功");

    LinkSession::Config config{keepAlive_, &Receive, &debug, nullptr, false, linkOwner()};
    auto session = std::make_shared<LinkSession>(std::move(send), std::move(receive), config);
    setSession(session);
    session->runUntilEnded(stop);
    setSession(nullptr);
}

} // namespace lan
