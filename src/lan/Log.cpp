#include "Log.h"

#include <iostream>
#include <mutex>

namespace lan {
namespace {

std::mutex& sinkLock() {
    static std::mutex m;
    return m;
}

LogSink& sink() {
    static LogSink s = [](std::string_view line) { std::clog << line << '\n'; };
    return s;
}

} // namespace

void setLogSink(LogSink s) {
    std::lock_guard guard(sinkLock());
    sink() = std::move(s);
}

void log(std::string_view line) {
    std::lock_guard guard(sinkLock());
    if (sink()) sink()(line);
}

} // namespace lan
