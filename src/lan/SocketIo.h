#pragma once

#include "Fd.h"

#include <netinet/in.h>
#include <optional>
#include <string>
#include <string_view>

namespace lan {

std::string errorText(int error);

// Dotted IPv4 text only; host names are never looked up here.
std::optional<in_addr> parseIpv4(const std::string& text);
sockaddr_in makeAddress(in_addr address, int port);
std::string endpointText(const sockaddr_in& address);

enum class Wait { Ready, Stopped, TimedOut, Failed };

// Waits for `events` on `fd` or for `stop`; a stop wins over readiness.
Wait waitFor(int fd, short events, const Waker& stop, int timeoutMs = -1);

// Blocking connect that `stop` can end; 0 or the errno (ECANCELED when stopped).
int connectUntilStopped(int fd, const sockaddr_in& to, const Waker& stop);

// Blocking accept that `stop` can end; `error` gets the errno (ECANCELED when stopped).
UniqueFd acceptUntilStopped(int listenFd, const Waker& stop, int& error);

// Writes all of `data`; a stream socket may take it in parts. Never raises SIGPIPE.
bool sendAll(int fd, std::string_view data);

} // namespace lan
