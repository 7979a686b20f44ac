#pragma once
#include <QByteArray>
// A product picture drawn from its path, so the demo needs no picture files.
QByteArray productPicture(const QString& path);
