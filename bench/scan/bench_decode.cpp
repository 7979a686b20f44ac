// Reading a 1920x1080 camera frame with the scanning screens' formats: our path (the frame
// mapped, its luma plane read), beside ZXing-cpp's own ReadBarcode on the same luma in the same
// run; and, through the worker thread, the longest the UI thread's event loop went without
// turning while one decode ran.

#include "QrDecoder.h"
#include "ScanMedia.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {
double g_longestUiBlockMs = 0; // over every run of BM_UiBlockPerDecode

const QVideoFrame& frame(bool withCode) {
    static const QVideoFrame qr = scanmedia::yuvFrame(
        scanmedia::frame(scanmedia::codeImage(scanmedia::Kind::QR, QStringLiteral("30005"), 420), 4, 1));
    static const QVideoFrame none = scanmedia::yuvFrame(scanmedia::blankFrame(2));
    return withCode ? qr : none;
}

void BM_OurDecode(benchmark::State& st) {
    const QVideoFrame& f = frame(st.range(0) != 0);
    bool found = false;
    for (auto _ : st)
        found = QrDecoder::readFrame(f, QrDecoder::Formats::Scanning).has_value();
    if (found != (st.range(0) != 0)) st.SkipWithError("wrong answer");
}

// ZXing-cpp's own ReadBarcode on an ImageView of the same luma, with the same formats.
void BM_ZXingReadBarcode(benchmark::State& st) {
    QVideoFrame f(frame(st.range(0) != 0));
    f.map(QVideoFrame::ReadOnly);
    const ZXing::ImageView view(f.bits(0), f.width(), f.height(), ZXing::ImageFormat::Lum, f.bytesPerLine(0));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::Code128 | ZXing::BarcodeFormat::Code93 |
                     ZXing::BarcodeFormat::Code39);
    // Second argument 0: the library's defaults otherwise (its thorough pass); 1: the quick
    // pass our screens use, so the difference to BM_OurDecode is our own overhead.
    if (st.range(1) == 1) hints.setTryHarder(false);
    bool found = false;
    for (auto _ : st)
        found = ZXing::ReadBarcode(view, hints).isValid();
    f.unmap();
    if (found != (st.range(0) != 0)) st.SkipWithError("wrong answer");
}

// One decode through the worker while the UI thread keeps its loop turning; the counter is
// the longest stretch between two turns (the decode() call itself included).
void BM_UiBlockPerDecode(benchmark::State& st) {
    const QVideoFrame& f = frame(st.range(0) != 0);
    QrDecoder decoder(QrDecoder::Formats::Scanning);
    double longestMs = 0;
    for (auto _ : st) {
        QEventLoop loop;
        QElapsedTimer gap;
        double worst = 0;
        QTimer turn;
        turn.setInterval(0);
        QObject::connect(&turn, &QTimer::timeout, [&] {
            worst = std::max(worst, double(gap.nsecsElapsed()) / 1e6);
            gap.restart();
        });
        QObject::connect(&decoder, &QrDecoder::decoded, &loop, &QEventLoop::quit);
        turn.start();
        gap.start();
        decoder.decode(f);
        worst = std::max(worst, double(gap.nsecsElapsed()) / 1e6);
        gap.restart();
        loop.exec();
        longestMs = std::max(longestMs, worst);
        QObject::disconnect(&decoder, &QrDecoder::decoded, &loop, nullptr);
    }
    st.counters["ui_block_max_ms"] = longestMs;
    g_longestUiBlockMs = std::max(g_longestUiBlockMs, longestMs);
}
} // namespace

BENCHMARK(BM_OurDecode)
    ->ArgName("code")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ZXingReadBarcode)
    ->ArgNames({"code", "quick"})
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_UiBlockPerDecode)
    ->ArgName("code")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("longest UI-thread block during any decode: %.3f ms\n", g_longestUiBlockMs);
    return 0;
}
