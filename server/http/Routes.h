#pragma once
// The listener's routes are regular expressions; every path we register is a literal one, so a
// path that only looks like it (a dot standing for any character) matches no route at all.
#include <string>
#include <string_view>

namespace routes {
inline std::string literal(std::string_view path) {
    std::string out;
    out.reserve(path.size() * 2);
    for (const char c : path) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}
} // namespace routes
