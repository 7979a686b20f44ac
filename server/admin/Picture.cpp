#include "admin/Picture.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace picture {

std::variant<QByteArray, QString> normalise(const QByteArray& upload) {
    if (upload.isEmpty()) return QStringLiteral("Choose a picture file.\n請選擇圖片檔案。");
    if (upload.size() > kMaxUploadBytes) return QStringLiteral("The picture is larger than 2 MB.\n圖片大於 2 MB。");
    // The bytes say what the file is, whatever its name claims.
    const bool png = upload.startsWith("\x89PNG\r\n\x1a\n");
    const bool jpeg = upload.startsWith("\xFF\xD8\xFF");
    if (!png && !jpeg) return QStringLiteral("Only PNG and JPEG pictures can be used.\n只可使用 PNG 或 JPEG 圖片。");
    QBuffer buf;
    buf.setData(upload);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf, png ? "png" : "jpeg");
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide)
        return QStringLiteral("The picture's size cannot be read or is too large.\n無法讀取圖片尺寸或尺寸過大。");
    QImage img = reader.read();
    if (img.isNull()) return QStringLiteral("The picture cannot be read.\n無法讀取圖片。");
    // Cover the square, then crop its middle: the shop shows it that way.
    img = img.scaled(kShownSide, kShownSide, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    img = img.copy((img.width() - kShownSide) / 2, (img.height() - kShownSide) / 2, kShownSide, kShownSide);
    QByteArray out;
    QBuffer o(&out);
    o.open(QIODevice::WriteOnly);
    if (!img.convertToFormat(QImage::Format_ARGB32).save(&o, "PNG"))
        return QStringLiteral("The picture cannot be written.\n無法儲存圖片。");
    return out;
}

} // namespace picture
