#include "web/Png.h"

#include <QCryptographicHash>
#include <QString>

#include <array>
#include <cmath>

namespace {
std::uint32_t crc32(const QByteArray& data) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xffffffffu;
    for (unsigned char b : data) c = table[(c ^ b) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

void be32(QByteArray& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.append(char((v >> s) & 0xff));
}

void chunk(QByteArray& png, const char* type, const QByteArray& data) {
    be32(png, std::uint32_t(data.size()));
    const QByteArray body = QByteArray(type, 4) + data;
    png += body;
    be32(png, crc32(body));
}
} // namespace

QByteArray productPicture(const QString& path) {
    constexpr int W = 240, H = 240;
    const QByteArray h = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256);
    const int r = 80 + (unsigned char)h[0] % 150, g = 80 + (unsigned char)h[1] % 150, b = 80 + (unsigned char)h[2] % 150;
    QByteArray raw;
    raw.reserve((W * 3 + 1) * H);
    for (int y = 0; y < H; ++y) {
        raw.append('\0'); // no filter
        for (int x = 0; x < W; ++x) {
            // A diamond "gem" on a tinted background.
            const bool gem = std::abs(x - W / 2) + std::abs(y - H / 2) < 70;
            const bool facet = gem && y < H / 2 && std::abs(x - W / 2) < (y - H / 2 + 70) / 2;
            const int k = gem ? (facet ? 255 : 215) : 0;
            raw.append(char(gem ? (r + k) / 2 : r));
            raw.append(char(gem ? (g + k) / 2 : g));
            raw.append(char(gem ? (b + k) / 2 : b));
        }
    }
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr;
    be32(ihdr, W);
    be32(ihdr, H);
    ihdr.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0));
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", qCompress(raw, 9).mid(4)); // qCompress prefixes the length to a zlib stream
    chunk(png, "IEND", {});
    return png;
}
