#include "LoadClients.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

double percentile(std::vector<float>& v, double q) {
    if (v.empty()) return 0;
    const auto k = std::size_t(q * double(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(k), v.end());
    return v[k];
}
} // namespace

LoadResult runLoad(int port, const LoadRequest& request, int clients, double seconds, const std::string& caFile) {
    return runLoadEach(std::vector<LoadTarget>(std::size_t(std::max(clients, 0)), LoadTarget{port, request, caFile}),
                       seconds);
}

LoadResult runLoadEach(const std::vector<LoadTarget>& targets, double seconds) {
    const int clients = int(targets.size());
    std::vector<std::vector<float>> latencies(static_cast<std::size_t>(clients));
    std::atomic<long> failures{0};
    std::atomic<bool> go{false};
    const auto deadline = [&] {
        return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    };
    Clock::time_point end;
    std::vector<std::thread> threads;
    for (int t = 0; t < clients; ++t)
        threads.emplace_back([&, t] {
            const int port = targets[std::size_t(t)].port;
            const LoadRequest& request = targets[std::size_t(t)].request;
            const std::string& caFile = targets[std::size_t(t)].caFile;
            httplib::Client c(caFile.empty() ? "http://127.0.0.1:" + std::to_string(port)
                                             : "https://127.0.0.1:" + std::to_string(port));
            if (!caFile.empty()) {
                c.set_ca_cert_path(caFile.c_str());
                c.enable_server_certificate_verification(true);
            }
            httplib::Headers headers;
            if (!request.cookie.empty()) headers.emplace("Cookie", request.cookie);
            c.set_keep_alive(true);
            c.set_tcp_nodelay(true); // the client never delays its own request
            c.set_read_timeout(10, 0);
            auto& lat = latencies[std::size_t(t)];
            lat.reserve(1 << 16);
            while (!go.load())
                std::this_thread::yield();
            int checked = 0;
            while (Clock::now() < end) {
                const auto t0 = Clock::now();
                auto r = request.body.empty()
                             ? c.Get(request.path.c_str(), headers)
                             : c.Post(request.path.c_str(), headers, request.body, request.contentType.c_str());
                const auto t1 = Clock::now();
                const bool ok = r && r->status == 200 && (checked >= 3 || !request.check || request.check(r->body));
                ++checked;
                if (!ok) {
                    if (failures++ == 0)
                        std::fprintf(stderr, "first failure on %s: %s\n", request.path.c_str(),
                                     r ? ("status " + std::to_string(r->status)).c_str()
                                       : httplib::to_string(r.error()).c_str());
                    continue;
                }
                lat.push_back(std::chrono::duration<float, std::milli>(t1 - t0).count());
            }
        });
    end = deadline();
    const auto start = Clock::now();
    go = true;
    for (auto& th : threads)
        th.join();
    LoadResult r;
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<float> all;
    for (auto& l : latencies)
        all.insert(all.end(), l.begin(), l.end());
    r.requests = long(all.size());
    r.failures = failures.load();
    r.p50ms = percentile(all, 0.50);
    r.p99ms = percentile(all, 0.99);
    return r;
}
