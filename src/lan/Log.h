#pragma once

#include <functional>
#include <string_view>

namespace lan {

// Receives every log line of the link and the host search. Lines from different threads never
// interleave: the sink is called under a lock, so it must not log itself.
using LogSink = std::function<void(std::string_view line)>;

// An empty sink discards the lines; the default writes them to std::clog.
void setLogSink(LogSink sink);
void log(std::string_view line);

} // namespace lan
