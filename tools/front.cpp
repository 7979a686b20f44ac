// The tool's entry: `seal` and `unseal` with the compiled-in deployment run here, without Qt,
// so the command starts as fast as `openssl enc` (loading Qt's libraries alone costs a few
// milliseconds, more than sealing a megabyte). Everything else, `--config` included, goes on
// to the full tool beside this one, with the same arguments, stdin and stdout.

#include "StdinStream.h"

#include <cstring>
#include <string>

#include <unistd.h>

extern const char kToolPassphraseHex[]; // generated from the deployment file
extern const char kToolIvHex[];

namespace {
std::string fromHex(const char* hex) {
    auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    std::string out;
    for (std::size_t i = 0; hex[i] && hex[i + 1]; i += 2) out += char(nibble(hex[i]) << 4 | nibble(hex[i + 1]));
    return out;
}

std::string besideThis(const char* name) {
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return name;
    std::string path(self, std::size_t(n));
    return path.substr(0, path.rfind('/') + 1) + name;
}
} // namespace

int main(int argc, char** argv) {
    const bool seal = argc == 2 && std::strcmp(argv[1], "seal") == 0;
    const bool unseal = argc == 2 && std::strcmp(argv[1], "unseal") == 0;
    if (seal || unseal) {
        try {
            const std::string key = payloadKey(fromHex(kToolPassphraseHex));
            const std::string iv = fromHex(kToolIvHex);
            if (seal) {
                SealStream s(key, iv);
                return tool::streamStdin(s, true);
            }
            UnsealStream u(key, iv);
            return tool::streamStdin(u, false);
        } catch (const CipherError& e) {
            std::fprintf(stderr, "schoolgems-tool: %s\n", e.what());
            return 1;
        }
    }
    const std::string full = besideThis("schoolgems-tool-full");
    ::execv(full.c_str(), argv);
    std::fprintf(stderr, "schoolgems-tool: cannot start %s: %s\n", full.c_str(), std::strerror(errno));
    return 2;
}
