// The tool's entry and its one option parser. `seal` and `unseal` run here without Qt, with the
// compiled-in deployment or the one --config names (read with nlohmann's JSON), so the command
// starts as fast as `openssl enc`: loading Qt's libraries alone costs a few milliseconds, more
// than sealing a megabyte. `form` goes on to the full tool beside this one, with the same
// arguments, stdin and stdout.

#include "StdinStream.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

extern const char kToolPassphraseHex[]; // generated from the deployment file
extern const char kToolIvHex[];

namespace {
constexpr char kHelp[] =
    "Usage: schoolgems-tool [options] seal | unseal | form [--json] [--int NAME=N]... [NAME=VALUE]...\n"
    "The app's protocol on the command line, for support staff checking a school's server.\n"
    "\n"
    "Options:\n"
    "  --config <FILE>  Deployment settings (JSON) instead of the compiled-in ones.\n"
    "  -h, --help       Show this help and exit.\n"
    "  --version        Show the version and exit.\n"
    "\n"
    "Commands:\n"
    "  seal    plain text on stdin, cipher text on stdout\n"
    "  unseal  cipher text on stdin, plain text on stdout (on an error, exit status 1;\n"
    "          plain text past the first 256 KiB may already have been written)\n"
    "  form    the sealed form body exactly as the app sends it\n";
constexpr char kUsageHint[] = "usage: schoolgems-tool [options] seal | unseal | form ...; see schoolgems-tool --help";

int refuse(const std::string& why) {
    std::fprintf(stderr, "schoolgems-tool: %s\n%s\n", why.c_str(), kUsageHint);
    return 2;
}

int nibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = char(c | 0x20);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::string fromHex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += char(nibble(hex[i]) << 4 | nibble(hex[i + 1]));
    return out;
}

bool all(const std::string& s, bool (*ok)(char)) {
    for (char c : s)
        if (!ok(c)) return false;
    return true;
}

// Plain reads: iostreams would add their start-up to every command.
bool readFile(const std::string& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || out.size() > (1u << 20)) { // a settings file is a few hundred bytes
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buf, std::size_t(n));
    }
    ::close(fd);
    return true;
}

struct Secrets {
    std::string passphrase, iv; // raw bytes
};

// The same checks, in the same words, as the app's reader of deployment settings: a file one
// refuses the other refuses too. Errors name the key, never its value.
std::optional<std::string> readSettings(const std::string& path, Secrets& out) {
    std::string text;
    if (!readFile(path, text)) return "deployment settings: cannot read " + path;
    const nlohmann::json o = nlohmann::json::parse(text, nullptr, false);
    if (!o.is_object()) return std::string("deployment settings: not a JSON object");
    auto str = [&](const char* k) { return o[k].get<std::string>(); };
    for (const char* k : {"server_base_plain", "server_base_secured", "web_base", "relay_endpoint", "elearning_portal",
                          "payload_passphrase", "payload_iv", "app_code", "school_id"})
        if (!o.contains(k) || !o[k].is_string() || str(k).empty())
            return std::string("deployment settings: key \"") + k + "\" is missing or not a text";
    const std::string pass = str("payload_passphrase");
    if (!all(pass, [](char c) { return (unsigned char)c < 0x80; }))
        return std::string("deployment settings: key \"payload_passphrase\" must be ASCII");
    const std::string iv = str("payload_iv");
    if (iv.size() != 32 || !all(iv, [](char c) { return nibble(c) >= 0; }))
        return std::string("deployment settings: key \"payload_iv\" must be 32 hex digits (16 bytes)");
    const std::string code = str("app_code");
    if (code.size() != 7 || !all(code, [](char c) { return c >= 'A' && c <= 'Z'; }))
        return std::string("deployment settings: key \"app_code\" must be 7 upper-case letters");
    const std::string school = str("school_id");
    if (school.size() != 32 || !all(school, [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }))
        return std::string("deployment settings: key \"school_id\" must be 32 lower-case letters and digits");
    if (o.contains("ca_certificates") && !o["ca_certificates"].is_null() && !o["ca_certificates"].is_string())
        return std::string("deployment settings: key \"ca_certificates\" must be a path");
    if (o.contains("transfer_timeout_seconds") && !o["transfer_timeout_seconds"].is_null()) {
        const auto& t = o["transfer_timeout_seconds"];
        const double secs = t.is_number() ? t.get<double>() : -1;
        if (!(secs >= 1 && secs <= 600))
            return std::string("deployment settings: key \"transfer_timeout_seconds\" must be a number from 1 to 600");
    }
    if (o.contains("language") && !o["language"].is_null()) {
        const auto& l = o["language"];
        if (!l.is_string() || (l.get<std::string>() != "En" && l.get<std::string>() != "Ch_Zh"))
            return std::string("deployment settings: key \"language\" must be \"En\" or \"Ch_Zh\"");
    }
    out.passphrase = pass;
    out.iv = fromHex(iv);
    return std::nullopt;
}

// The full tool: beside this one in the build, in ../libexec/schoolgems-tool once installed.
std::string fullTool() {
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "schoolgems-tool-full";
    const std::string path(self, std::size_t(n));
    const std::string dir = path.substr(0, path.rfind('/') + 1);
    const std::string beside = dir + "schoolgems-tool-full";
    if (::access(beside.c_str(), X_OK) == 0) return beside;
    return dir + "../libexec/schoolgems-tool/schoolgems-tool-full";
}

int stream(bool seal, const Secrets& s) {
    try {
        const std::string key = payloadKey(s.passphrase);
        if (seal) {
            SealStream out(key, s.iv);
            return tool::streamStdin(out, true);
        }
        UnsealStream out(key, s.iv);
        return tool::streamStdin(out, false);
    } catch (const CipherError& e) {
        std::fprintf(stderr, "schoolgems-tool: %s\n", e.what());
        return 1;
    }
}
} // namespace

int main(int argc, char** argv) {
    std::optional<std::string> config;
    int i = 1;
    // Options come before the command; what follows the command is the command's own.
    for (; i < argc && argv[i][0] == '-'; ++i) {
        const std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (a == "--version") {
            std::printf("schoolgems-tool %s\n", SCHOOLGEMS_VERSION);
            return 0;
        }
        if (a == "--config") {
            if (i + 1 >= argc) return refuse("Missing value after '--config'.");
            config = argv[++i];
        } else if (a.rfind("--config=", 0) == 0) {
            config = a.substr(9);
        } else {
            return refuse("Unknown option '" + a.substr(a.find_first_not_of('-')) + "'.");
        }
    }
    if (i >= argc) return refuse("a command is needed: seal, unseal or form");
    const std::string cmd = argv[i];
    if (cmd == "seal" || cmd == "unseal") {
        if (i + 1 < argc) return refuse(cmd + " takes no arguments, got '" + argv[i + 1] + "'");
        Secrets s{fromHex(kToolPassphraseHex), fromHex(kToolIvHex)};
        if (config) {
            if (auto err = readSettings(*config, s)) return refuse(*err);
        }
        return stream(cmd == "seal", s);
    }
    if (cmd != "form") return refuse("unknown command '" + cmd + "'");
    const std::string full = fullTool();
    // The full tool reads the options in one spelling only: "--config FILE", then the command.
    std::vector<char*> args{argv[0]};
    std::string configOption = "--config";
    if (config) args.insert(args.end(), {configOption.data(), config->data()});
    for (int k = i; k < argc; ++k)
        args.push_back(argv[k]);
    args.push_back(nullptr);
    ::execv(full.c_str(), args.data());
    std::fprintf(stderr, "schoolgems-tool: cannot start %s: %s\n", full.c_str(), std::strerror(errno));
    return 1;
}
