#pragma once
#include <QByteArray>
#include <QString>
// A product's picture as a PNG: the drawn picture of its name (server/web/products/, made by
// resources/tools/draw_pictures.py), or the shop's general one for a product without its own.
QByteArray productPicture(const QString& path);
