#pragma once

#include "tools/gencity/CityRandom.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// The directory's pictures, drawn for each enterprise: banners and logos as Windows bitmaps,
// photos as JPEG, and the info articles.
namespace gencity::pictures {

// 248 x 43, the size of the rotating banner above the result list.
QByteArray topBanner(const QString &name, const QString &slogan, CityRandom &random);
// 250 x 41, drawn under the name line of a closed card.
QByteArray listBanner(const QString &name, const QString &slogan, CityRandom &random);
// A small emblem for the map, 48..80 x 32..48 pixels.
QByteArray logo(const QString &name, CityRandom &random);
// A street view of the enterprise's house, 400 x 300 or 300 x 400.
QByteArray photo(const QString &name, CityRandom &random);
// The info article: a small HTML page (UTF-8) about the enterprise.
QByteArray article(const QString &name, const QString &rubric, const QString &address, const QString &phone,
                   const QString &about);

QByteArray encodeBmp(const QImage &image);
QByteArray encodeJpeg(const QImage &image, int quality = 85);

} // namespace gencity::pictures
