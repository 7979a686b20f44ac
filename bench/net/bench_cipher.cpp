// Seal and unseal cost, beside the openssl command doing the same work in the same run.
// The command's figures include starting a process, which is what a shell script pays.

#include "CatEncrypt.h"
#include "DeploymentSettings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {
QString text(std::size_t n) {
    QString s;
    s.reserve(qsizetype(n));
    for (std::size_t i = 0; i < n; ++i) s.append(QLatin1Char(char('a' + i % 26)));
    return s;
}

void BM_Seal(benchmark::State& st) {
    const QString plain = text(std::size_t(st.range(0)));
    for (auto _ : st) benchmark::DoNotOptimize(CatEncrypt::cat_encrypt(plain));
    st.SetBytesProcessed(st.iterations() * st.range(0));
}

void BM_Unseal(benchmark::State& st) {
    const QString cipher = CatEncrypt::cat_encrypt(text(std::size_t(st.range(0))));
    for (auto _ : st) benchmark::DoNotOptimize(CatEncrypt::cat_decrypt(cipher));
    st.SetBytesProcessed(st.iterations() * st.range(0));
}

// Same work through `openssl enc`, fed from a temp file.
void runOpenssl(benchmark::State& st, bool decrypt) {
    const auto& d = Deployment::current();
    const std::string key = CatEncrypt::deriveKey(d.payload_passphrase).toHex().toStdString();
    const std::string iv = d.payload_iv.toHex().toStdString();
    const QString plain = text(std::size_t(st.range(0)));
    char path[] = "/tmp/sg-bench-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        st.SkipWithError("no temp file");
        return;
    }
    const QByteArray input = decrypt ? CatEncrypt::cat_encrypt(plain).toLatin1() : plain.toUtf8();
    FILE* f = fdopen(fd, "wb");
    std::fwrite(input.constData(), 1, std::size_t(input.size()), f);
    std::fclose(f);
    const std::string cmd = "openssl enc -aes-256-cbc -base64 -A " + std::string(decrypt ? "-d " : "") + "-K " + key +
                            " -iv " + iv + " -in " + path + " > /dev/null";
    for (auto _ : st)
        if (std::system(cmd.c_str()) != 0) st.SkipWithError("openssl failed");
    std::remove(path);
    st.SetBytesProcessed(st.iterations() * st.range(0));
}
void BM_OpensslCommandSeal(benchmark::State& st) { runOpenssl(st, false); }
void BM_OpensslCommandUnseal(benchmark::State& st) { runOpenssl(st, true); }
} // namespace

BENCHMARK(BM_Seal)->Arg(1024)->Arg(1024 * 1024);
BENCHMARK(BM_Unseal)->Arg(1024)->Arg(1024 * 1024);
BENCHMARK(BM_OpensslCommandSeal)->Arg(1024)->Arg(1024 * 1024)->UseRealTime();
BENCHMARK(BM_OpensslCommandUnseal)->Arg(1024)->Arg(1024 * 1024)->UseRealTime();
BENCHMARK_MAIN();
