#pragma once
// A QR code as rows of dark runs, for the card sheet's SVG: each run is x, y and width in
// modules, with a quiet zone of kQuiet modules already added around the code.
#include <QList>
#include <QString>

#include <array>

namespace cards {
constexpr int kQuiet = 4;
struct Qr {
    int side = 0; // modules, quiet zone included
    QList<std::array<int, 3>> runs;
};
Qr qrRuns(const QString& text);
} // namespace cards
