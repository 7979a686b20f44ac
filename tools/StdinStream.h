#pragma once
// stdin to stdout through a seal or unseal stream, in chunks, so memory stays the same
// whatever the input's size. Plain C++: both the Qt-free front of the tool and its full
// form use it.

#include "PayloadStream.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include <unistd.h>

namespace tool {
constexpr std::size_t kChunk = 256 * 1024;

// Writes everything or reports failure (a closed pipe, a full disk).
inline bool writeAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= std::size_t(w);
    }
    return true;
}

// Output collects here and goes out in large writes. Nothing is written before kChunk bytes
// are held, so a short answer that fails its checks leaves no partial text behind.
struct Out {
    std::string buf;
    bool failed = false;
    Out() { buf.reserve(2 * kChunk); }
    void operator()(const char* d, std::size_t n) {
        buf.append(d, n);
        if (buf.size() >= kChunk) flush();
    }
    void flush() {
        if (!failed && !writeAll(STDOUT_FILENO, buf.data(), buf.size())) failed = true;
        buf.clear();
    }
};

// Reads stdin in chunks, so memory stays the same whatever the input's size.
template <class Stream> int streamStdin(Stream& stream, bool newlineAtEnd) {
    std::unique_ptr<char[]> in(new char[kChunk]);
    Out out;
    for (;;) {
        const ssize_t r = ::read(STDIN_FILENO, in.get(), kChunk);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            std::fputs("schoolgems-tool: cannot read stdin\n", stderr);
            return 1;
        }
        if (r == 0) break;
        stream.update(in.get(), std::size_t(r), CipherSink::of(out));
    }
    stream.finish(CipherSink::of(out));
    if (newlineAtEnd) out("\n", 1);
    out.flush();
    if (out.failed) {
        std::fputs("schoolgems-tool: cannot write stdout\n", stderr);
        return 1;
    }
    return 0;
}

} // namespace tool
