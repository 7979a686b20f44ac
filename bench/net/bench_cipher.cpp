// Seal and unseal, like with like. In process: the project's codec against EVP and OpenSSL's
// Base64 block coder called directly (the floor). Whole process: schoolgems-tool against the
// `openssl enc` command on the same input, with each command's start-up (empty input)
// measured apart. Ratios are printed at the end: 1.0 means as fast as the reference.

#include "CatEncrypt.h"
#include "CipherProcesses.h"
#include "DeploymentSettings.h"
#include "RatioReporter.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr long KB = 1024, MB = 1024 * 1024;

QByteArray key() {
    return CatEncrypt::deriveKey(Deployment::current().payload_passphrase);
}
QByteArray iv() {
    return Deployment::current().payload_iv;
}
std::string hex(const QByteArray& b) {
    return b.toHex().toStdString();
}

const QByteArray& plainOf(long n) {
    static std::map<long, QByteArray> cache;
    auto& p = cache[n];
    if (p.size() != n) {
        p.resize(n);
        for (qsizetype i = 0; i < n; ++i)
            p[i] = char('a' + (i * 7) % 26);
    }
    return p;
}
const QByteArray& sealedOf(long n) {
    static std::map<long, QByteArray> cache;
    auto& s = cache[n];
    if (s.isEmpty()) s = CatEncrypt::encryptBytes(plainOf(n), key(), iv());
    return s;
}

void BM_ProjectSeal(benchmark::State& st) {
    const QByteArray& p = plainOf(st.range(0));
    const QByteArray k = key(), v = iv();
    for (auto _ : st)
        benchmark::DoNotOptimize(CatEncrypt::encryptBytes(p, k, v));
    st.SetBytesProcessed(st.iterations() * st.range(0));
}
void BM_ProjectUnseal(benchmark::State& st) {
    const QByteArray& c = sealedOf(st.range(0));
    const QByteArray k = key(), v = iv();
    for (auto _ : st)
        benchmark::DoNotOptimize(CatEncrypt::decryptBytes(c, k, v));
    st.SetBytesProcessed(st.iterations() * st.range(0));
}
// The app's own calls, text in and text out, for reference.
void BM_AppSealString(benchmark::State& st) {
    const QString p = QString::fromLatin1(plainOf(st.range(0)));
    for (auto _ : st)
        benchmark::DoNotOptimize(CatEncrypt::cat_encrypt(p));
    st.SetBytesProcessed(st.iterations() * st.range(0));
}
void BM_AppUnsealString(benchmark::State& st) {
    const QString c = QString::fromLatin1(sealedOf(st.range(0)));
    for (auto _ : st)
        benchmark::DoNotOptimize(CatEncrypt::cat_decrypt(c));
    st.SetBytesProcessed(st.iterations() * st.range(0));
}

using Ctx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;
auto u(const QByteArray& b) {
    return reinterpret_cast<const unsigned char*>(b.constData());
}

// The floor: whole-buffer EVP, then one EVP_EncodeBlock call, as a direct caller would write it.
void BM_FloorSeal(benchmark::State& st) {
    const QByteArray& p = plainOf(st.range(0));
    const QByteArray k = key(), v = iv();
    for (auto _ : st) {
        Ctx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
        std::unique_ptr<unsigned char[]> raw(new unsigned char[std::size_t(p.size()) + 16]);
        int len = 0, fin = 0;
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, u(k), u(v));
        EVP_EncryptUpdate(ctx.get(), raw.get(), &len, u(p), int(p.size()));
        EVP_EncryptFinal_ex(ctx.get(), raw.get() + len, &fin);
        std::unique_ptr<unsigned char[]> text(new unsigned char[std::size_t(len + fin) / 3 * 4 + 5]);
        benchmark::DoNotOptimize(EVP_EncodeBlock(text.get(), raw.get(), len + fin));
        benchmark::DoNotOptimize(text.get());
    }
    st.SetBytesProcessed(st.iterations() * st.range(0));
}
void BM_FloorUnseal(benchmark::State& st) {
    const QByteArray& c = sealedOf(st.range(0));
    const QByteArray k = key(), v = iv();
    for (auto _ : st) {
        std::unique_ptr<unsigned char[]> raw(new unsigned char[std::size_t(c.size()) / 4 * 3 + 3]);
        const int n = EVP_DecodeBlock(raw.get(), u(c), int(c.size()));
        const int pads = int(c.endsWith("==")) + int(c.endsWith('='));
        Ctx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
        std::unique_ptr<unsigned char[]> out(new unsigned char[std::size_t(n) + 16]);
        int len = 0, fin = 0;
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, u(k), u(v));
        EVP_DecryptUpdate(ctx.get(), out.get(), &len, raw.get(), n - pads);
        if (EVP_DecryptFinal_ex(ctx.get(), out.get() + len, &fin) != 1) st.SkipWithError("floor unseal failed");
        benchmark::DoNotOptimize(out.get());
    }
    st.SetBytesProcessed(st.iterations() * st.range(0));
}

// Whole processes. Range 0 is the start-up figure: empty plain text, or its 24-character seal.
// `config`: the tool reads its settings from the deployment file given with --config.
void runCommand(benchmark::State& st, bool tool, bool unseal, bool config = false) {
    const long n = st.range(0);
    const QByteArray input = unseal ? sealedOf(n) : plainOf(n);
    TempInput file(input.toStdString());
    std::vector<std::string> argv;
    if (tool && config)
        argv = {SG_TOOL, "--config", SG_DEPLOYMENT_FILE, unseal ? "unseal" : "seal"};
    else if (tool)
        argv = {SG_TOOL, unseal ? "unseal" : "seal"};
    else {
        argv = {"openssl", "enc", "-aes-256-cbc", "-K", hex(key()), "-iv", hex(iv()), "-base64", "-A"};
        if (unseal) argv.push_back("-d");
    }
    std::vector<double> runs;
    for (auto _ : st) {
        const ProcessRun r = runProcess(argv, file.path());
        if (!r.ok) {
            st.SkipWithError("command failed");
            break;
        }
        st.SetIterationTime(r.seconds);
        runs.push_back(r.seconds);
    }
    // The machine is shared: the median of the runs is the figure the ratios use.
    if (!runs.empty()) {
        std::sort(runs.begin(), runs.end());
        st.counters["median_ms"] = runs[runs.size() / 2] * 1e3;
    }
    st.counters["peak_MiB"] = peakMiB(argv, file.path());
    st.SetBytesProcessed(st.iterations() * n);
}
void BM_ToolSeal(benchmark::State& st) {
    runCommand(st, true, false);
}
void BM_OpensslSeal(benchmark::State& st) {
    runCommand(st, false, false);
}
void BM_ToolUnseal(benchmark::State& st) {
    runCommand(st, true, true);
}
void BM_ToolConfigSeal(benchmark::State& st) {
    runCommand(st, true, false, true);
}
void BM_ToolConfigUnseal(benchmark::State& st) {
    runCommand(st, true, true, true);
}
void BM_OpensslUnseal(benchmark::State& st) {
    runCommand(st, false, true);
}

std::string sizeName(long n) {
    return n >= MB   ? std::to_string(n / MB) + " MB"
           : n >= KB ? std::to_string(n / KB) + " KB"
                     : std::to_string(n) + " B";
}

void printRatios(const RatioReporter& r) {
    auto t = [&](const std::string& name, long n) { return r.seconds.at(name + "/" + std::to_string(n)); };
    auto both = [&](const std::string& a, const std::string& b, long n) {
        return r.has(a + "/" + std::to_string(n)) && r.has(b + "/" + std::to_string(n));
    };
    std::printf("\nIn process, throughput as a share of the floor (EVP + EVP_EncodeBlock/DecodeBlock):\n");
    for (const char* op : {"Seal", "Unseal"})
        for (long n : {KB, 64 * KB, MB})
            if (both(std::string("BM_Project") + op, std::string("BM_Floor") + op, n))
                std::printf("  %-6s %-6s %.2fx\n", op, sizeName(n).c_str(),
                            t(std::string("BM_Floor") + op, n) / t(std::string("BM_Project") + op, n));
    // Whole processes by the median run; each line is one figure of the table with its target.
    auto median = [&](const std::string& name, long n) {
        return r.counters.at(name + "/" + std::to_string(n)).at("median_ms");
    };
    auto peak = [&](const std::string& name, long n) {
        return r.counters.at(name + "/" + std::to_string(n)).at("peak_MiB");
    };
    std::printf("\nWhole process, schoolgems-tool against openssl enc -aes-256-cbc -base64 -A, median runs\n"
                "(throughput share, 1.00x = same; target >= 0.90x, peak memory flat in the input size):\n");
    for (const char* op : {"Seal", "Unseal"}) {
        const std::string tool = std::string("BM_Tool") + op, ossl = std::string("BM_Openssl") + op;
        if (!both(tool, ossl, 0)) continue;
        const double ts = median(tool, 0), os = median(ossl, 0);
        std::printf("  %-6s start-up (empty input): tool %.2f ms, openssl %.2f ms\n", op, ts, os);
        for (long n : {MB, 50 * MB}) {
            if (!both(tool, ossl, n)) continue;
            const double tw = median(tool, n), ow = median(ossl, n);
            std::printf("  %-6s %-6s %.2fx  (tool %.2f ms, openssl %.2f ms; without start-up %.2fx)%s\n", op,
                        sizeName(n).c_str(), ow / tw, tw, ow, (ow - os) / (tw - ts),
                        ow / tw >= 0.9 ? "" : "  below 0.90x");
        }
        // The same with the settings read from a file: --config must not cost the front its speed.
        const std::string withConfig = std::string("BM_ToolConfig") + op;
        if (both(withConfig, ossl, MB)) {
            const double tw = median(withConfig, MB), ow = median(ossl, MB);
            std::printf("  %-6s 1 MB with --config %.2fx  (tool %.2f ms, openssl %.2f ms)%s\n", op, ow / tw, tw, ow,
                        ow / tw >= 0.9 ? "" : "  below 0.90x");
        }
        if (both(tool, ossl, MB) && both(tool, ossl, 50 * MB))
            std::printf("  %-6s peak memory 1 MB -> 50 MB: tool %.1f -> %.1f MiB (%.2fx), openssl %.1f -> %.1f MiB\n",
                        op, peak(tool, MB), peak(tool, 50 * MB), peak(tool, 50 * MB) / peak(tool, MB), peak(ossl, MB),
                        peak(ossl, 50 * MB));
    }
}
} // namespace

BENCHMARK(BM_ProjectSeal)->Arg(KB)->Arg(64 * KB)->Arg(MB);
BENCHMARK(BM_FloorSeal)->Arg(KB)->Arg(64 * KB)->Arg(MB);
BENCHMARK(BM_ProjectUnseal)->Arg(KB)->Arg(64 * KB)->Arg(MB);
BENCHMARK(BM_FloorUnseal)->Arg(KB)->Arg(64 * KB)->Arg(MB);
BENCHMARK(BM_AppSealString)->Arg(KB)->Arg(MB);
BENCHMARK(BM_AppUnsealString)->Arg(KB)->Arg(MB);
BENCHMARK(BM_ToolSeal)->Arg(0)->Arg(MB)->UseManualTime()->Iterations(100);
BENCHMARK(BM_OpensslSeal)->Arg(0)->Arg(MB)->UseManualTime()->Iterations(100);
BENCHMARK(BM_ToolSeal)->Arg(50 * MB)->UseManualTime()->Iterations(5);
BENCHMARK(BM_OpensslSeal)->Arg(50 * MB)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ToolConfigSeal)->Arg(MB)->UseManualTime()->Iterations(100);
BENCHMARK(BM_ToolUnseal)->Arg(0)->Arg(MB)->UseManualTime()->Iterations(100);
BENCHMARK(BM_ToolConfigUnseal)->Arg(MB)->UseManualTime()->Iterations(100);
BENCHMARK(BM_OpensslUnseal)->Arg(0)->Arg(MB)->UseManualTime()->Iterations(100);
BENCHMARK(BM_ToolUnseal)->Arg(50 * MB)->UseManualTime()->Iterations(5);
BENCHMARK(BM_OpensslUnseal)->Arg(50 * MB)->UseManualTime()->Iterations(5);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Deployment::install(Deployment::compiledIn());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
