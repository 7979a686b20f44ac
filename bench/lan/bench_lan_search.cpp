// Host search over 127.0.0.0/24, beside nmap's connect scan of the same addresses and ports.
// Nothing here leaves 127.0.0.0/8: nmap runs with -n (no name lookups) and -Pn (no discovery).
#include "Fd.h"
#include "IpSearchWithFixedPort.h"
#include "Log.h"
#include "SocketIo.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <random>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

const std::string kPrefix = "127.0.0.";
const std::string kHostIp = "127.0.0.42";

// A host listening on port and port + 1 that accepts and closes every connection, so
// repeated searches never fill its queue.
class Host {
  public:
    Host() {
        std::mt19937 random(std::random_device{}());
        for (int attempt = 0; attempt < 50 && !port_; ++attempt) {
            const int p = std::uniform_int_distribution<int>(20000, 32000)(random);
            listeners_[0] = listenOn(p);
            listeners_[1] = listenOn(p + 1);
            if (listeners_[0] && listeners_[1]) port_ = p;
        }
        if (port_) thread_ = std::thread([this] { drain(); });
    }
    ~Host() {
        stop_.signal();
        if (thread_.joinable()) thread_.join();
    }
    int port() const { return port_; }

  private:
    lan::UniqueFd listenOn(int p) {
        lan::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        const sockaddr_in at = lan::makeAddress(*lan::parseIpv4(kHostIp), p);
        if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 || ::listen(fd.get(), 64) != 0)
            return {};
        return fd;
    }
    void drain() {
        for (;;) {
            pollfd p[3] = {{stop_.fd(), POLLIN, 0}, {listeners_[0].get(), POLLIN, 0}, {listeners_[1].get(), POLLIN, 0}};
            if (::poll(p, 3, -1) < 0) continue;
            if (p[0].revents) return;
            for (int k = 1; k < 3; ++k)
                if (p[k].revents) lan::UniqueFd(::accept4(p[k].fd, nullptr, nullptr, SOCK_CLOEXEC));
        }
    }

    lan::UniqueFd listeners_[2];
    lan::Waker stop_;
    std::thread thread_;
    int port_ = 0;
};

Host& host() {
    static Host h;
    return h;
}

bool onPath(const char* program) {
    std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
    std::string dir;
    while (std::getline(path, dir, ':'))
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

void BM_IpSearchWithFixedPort(benchmark::State& state) {
    lan::setLogSink({});
    if (!host().port()) {
        state.SkipWithError("no free port pair on 127.0.0.42");
        return;
    }
    size_t found = 0;
    for (auto _ : state) {
        lan::IpSearchWithFixedPort search(host().port(), kPrefix);
        const auto ips = search.SearchIP();
        found = ips.size();
        benchmark::DoNotOptimize(ips.data());
    }
    state.counters["addresses"] = 256;
    state.counters["probes"] = 512;
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_IpSearchWithFixedPort)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NmapConnectScan(benchmark::State& state) {
    if (!onPath("nmap")) {
        state.SkipWithError("nmap is not installed");
        return;
    }
    if (!host().port()) {
        state.SkipWithError("no free port pair on 127.0.0.42");
        return;
    }
    const std::string ports = std::to_string(host().port()) + "," + std::to_string(host().port() + 1);
    const std::string command = "nmap -n -Pn -sT -p " + ports + " " + kPrefix + "0/24 -oG - 2>/dev/null";
    size_t found = 0;
    for (auto _ : state) {
        FILE* out = ::popen(command.c_str(), "r");
        if (!out) {
            state.SkipWithError("could not start nmap");
            return;
        }
        std::string text;
        char buffer[4096];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, out))
            text.append(buffer, n);
        if (::pclose(out) != 0) {
            state.SkipWithError("nmap failed");
            return;
        }
        found = 0;
        for (size_t at = text.find("/open/"); at != std::string::npos; at = text.find("/open/", at + 1))
            ++found;
    }
    state.counters["addresses"] = 256;
    state.counters["probes"] = 512;
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_NmapConnectScan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
