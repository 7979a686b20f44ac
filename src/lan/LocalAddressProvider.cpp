#include "LocalAddressProvider.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

namespace lan {

std::vector<std::string> HostNameAddressProvider::addresses() const {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name, nullptr, &hints, &found) != 0) return {};
    std::vector<std::string> list;
    for (addrinfo* a = found; a; a = a->ai_next) {
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
        if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) list.emplace_back(text);
    }
    ::freeaddrinfo(found);
    return list;
}

} // namespace lan
