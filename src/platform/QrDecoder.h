#pragma once
// Bar-code reading off the UI thread. A frame handed to decode() is mapped and read on the
// decoder's own worker thread straight from its luma plane; the UI thread only passes the
// (shared, reference-counted) frame along and later gets the answer as a signal.

#include <QObject>
#include <QString>
#include <QThread>
#include <QVideoFrame>

#include <cstdint>
#include <optional>

class QrDecoder : public QObject {
    Q_OBJECT

  public:
    enum class Formats {
        Scanning, // QR Code, Code 128, Code 93, Code 39: the scanning screens
        All,      // everything the reader knows
    };

    explicit QrDecoder(Formats formats = Formats::Scanning, QObject* parent = nullptr);
    ~QrDecoder() override;

    // Queues `frame` for reading. A frame is dropped (false) while the previous one is still
    // being read, so a slow read never piles up work behind it.
    bool decode(const QVideoFrame& frame);
    bool busy() const { return busy_; }
    Formats formats() const { return formats_; }

    // The reading itself, on the calling thread (the worker, the benchmark).
    static std::optional<QString> readFrame(const QVideoFrame& frame, Formats formats);
    static std::optional<QString> readLuma(const std::uint8_t* luma, int width, int height, int rowStride,
                                           Formats formats, int pixStride = 1);

  signals:
    // One per accepted decode(): the text of the code found, or found == false.
    void decoded(const QString& text, bool found);

  private:
    void finished(const QString& text, bool found);

    Formats formats_;
    QThread thread_;
    QObject* worker_ = nullptr; // lives on thread_
    bool busy_ = false;
};
