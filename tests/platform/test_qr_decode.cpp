// Decoding through the real frame path: generated codes on noisy frames, made into clips,
// played by the media player into the camera sink, read by the decoder on its worker thread.

#include "CameraFeed.h"
#include "QrDecoder.h"
#include "ScanMedia.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using scanmedia::Kind;

class TestQrDecode : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // Plays `clipPath` as the camera and reads the newest frame once it has arrived.
    static std::optional<QString> readThroughSink(const QString& clipPath, QrDecoder::Formats formats,
                                                  QString* pixelFormat = nullptr) {
        CameraSources::useMediaFile(clipPath);
        const QList<CameraSource> sources = CameraSources::list();
        if (sources.size() != 1) return QStringLiteral("<no file source>");
        CameraFeed feed(sources.first());
        QSignalSpy first(&feed, &CameraFeed::firstFrame);
        feed.start();
        if (!first.wait(10000)) return QStringLiteral("<no frame>");
        if (pixelFormat) *pixelFormat = QVideoFrameFormat::pixelFormatToString(feed.currentFrame().pixelFormat());
        QrDecoder decoder(formats);
        QSignalSpy answers(&decoder, &QrDecoder::decoded);
        if (!decoder.decode(feed.currentFrame())) return QStringLiteral("<refused>");
        if (!answers.wait(5000)) return QStringLiteral("<no answer>");
        CameraSources::useMediaFile({});
        if (!answers.first().at(1).toBool()) return std::nullopt;
        return answers.first().at(0).toString();
    }

  private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void readsFromMedia_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("degrees");
        QTest::addColumn<bool>("found");
        QTest::newRow("QR") << int(Kind::QR) << "S2023-0417" << 420 << 0.0 << true;
        QTest::newRow("Code 128") << int(Kind::Code128) << "STU-88231" << 900 << 0.0 << true;
        QTest::newRow("Code 93") << int(Kind::Code93) << "CODE93-42" << 900 << 0.0 << true;
        QTest::newRow("Code 39") << int(Kind::Code39) << "KIOSK 39" << 1000 << 0.0 << true;
        QTest::newRow("QR turned 12 degrees") << int(Kind::QR) << "turned/學生" << 460 << 12.0 << true;
        QTest::newRow("small QR") << int(Kind::QR) << "s1" << 150 << 3.0 << true;
        QTest::newRow("bar code turned 5 degrees") << int(Kind::Code128) << "tilt-5" << 900 << 5.0 << true;
        QTest::newRow("no code") << -1 << "" << 0 << 0.0 << false;
    }
    void readsFromMedia() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(double, degrees);
        QFETCH(bool, found);
        const QImage code = kind < 0 ? QImage() : scanmedia::codeImage(Kind(kind), text, width);
        const QImage f = scanmedia::frame(code, degrees, 7);
        const QString clip =
            scanmedia::clip({f, f, f}, 10, dir.path(), QStringLiteral("c%1").arg(QTest::currentDataTag()).remove(' '));
        QVERIFY2(!clip.isEmpty(), "ffmpeg could not make the clip");
        QString pixelFormat;
        const std::optional<QString> read = readThroughSink(clip, QrDecoder::Formats::Scanning, &pixelFormat);
        QCOMPARE(read.has_value(), found);
        if (found) QCOMPARE(*read, text);
        // The clip reaches the sink as planar YUV, so the luma plane is read as it is.
        QVERIFY2(pixelFormat.contains("YUV") || pixelFormat.contains("NV"), qPrintable(pixelFormat));
    }

    // The scanning screens read the four formats only; the stand-alone scanner reads all.
    void formatListDecides_data() {
        QTest::addColumn<int>("formats");
        QTest::addColumn<bool>("found");
        QTest::newRow("scanning formats") << int(QrDecoder::Formats::Scanning) << false;
        QTest::newRow("every format") << int(QrDecoder::Formats::All) << true;
    }
    void formatListDecides() {
        QFETCH(int, formats);
        QFETCH(bool, found);
        // An EAN-13 is outside the scanning formats.
        const QImage ean = scanmedia::codeImage(Kind::EAN13, "5901234123457", 900);
        const QVideoFrame f = scanmedia::yuvFrame(scanmedia::frame(ean, 0, 3));
        QCOMPARE(QrDecoder::readFrame(f, QrDecoder::Formats(formats)).has_value(), found);
    }

    // The UI thread hands the frame over and goes on; the answer comes later as a signal.
    void decodeRunsOffTheCallingThread() {
        const QVideoFrame f =
            scanmedia::yuvFrame(scanmedia::frame(scanmedia::codeImage(Kind::QR, "worker", 400), 0, 5));
        QrDecoder decoder;
        QSignalSpy answers(&decoder, &QrDecoder::decoded);
        QVERIFY(decoder.decode(f));
        QVERIFY(decoder.busy());
        QVERIFY(!decoder.decode(f)); // a second frame while reading is dropped, not queued
        QVERIFY(answers.wait(5000));
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers.first().at(0).toString(), QStringLiteral("worker"));
        QVERIFY(!decoder.busy());
    }
};

QTEST_MAIN(TestQrDecode)
#include "test_qr_decode.moc"
