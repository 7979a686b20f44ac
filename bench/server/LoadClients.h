#pragma once
// Closed-loop load on loopback: each client keeps one connection alive and sends its next
// request as soon as the last answer is in, until the time is up.

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct LoadRequest {
    std::string path;
    std::string body;        // empty: GET
    std::string contentType; // for POST
    // Whether an answer body is what the endpoint should give; checked on the first answers.
    std::function<bool(const std::string&)> check;
    std::string cookie; // sent as the Cookie header when not empty
};

struct LoadResult {
    long requests = 0;
    long failures = 0; // no answer, a status other than 200, or a body that fails the check
    double seconds = 0;
    double p50ms = 0, p99ms = 0;
    double perSecond() const { return seconds > 0 ? double(requests) / seconds : 0; }
};

// Over HTTPS, verifying the server against `caFile`, when that is not empty; plain otherwise.
LoadResult runLoad(int port, const LoadRequest& request, int clients, double seconds, const std::string& caFile = {});

// One client per target, each with its own server, request and session.
struct LoadTarget {
    int port = 0;
    LoadRequest request;
    std::string caFile;
};
LoadResult runLoadEach(const std::vector<LoadTarget>& clients, double seconds);
