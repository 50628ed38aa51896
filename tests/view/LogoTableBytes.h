#pragma once

// Writes logo tables byte by byte, as the database holds them, for the tests of their reader.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>

#include <vector>

namespace logotest {

inline void Put32(QByteArray &out, qint64 value)
{
    const auto v = static_cast<quint32>(value);
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

inline QByteArray Header(int layout, qint64 count)
{
    QByteArray out(8, '\x55'); // bytes the reader must not look at
    out.append(static_cast<char>(layout));
    Put32(out, count);
    out.append(3, '\x55');
    return out;
}

inline QByteArray Bmp(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// A picture of one colour with a white block in its top-left quarter, so that a picture drawn
// upside down or shifted shows.
inline QImage Picture(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter(&image).fillRect(QRect(QPoint(0, 0), size / 2), Qt::white);
    return image;
}

struct Logo
{
    qint64 code = 0;
    qint32 vertical = 0;
    qint32 horizontal = 0;
    QImage picture;
};

// Layout 0: each head followed by its picture.
inline QByteArray OwnPictures(const std::vector<Logo> &logos, qint64 count = -1)
{
    QByteArray out = Header(0, count < 0 ? static_cast<qint64>(logos.size()) : count);
    for (const Logo &logo : logos) {
        const QByteArray bmp = Bmp(logo.picture);
        Put32(out, logo.code);
        Put32(out, logo.vertical);
        Put32(out, logo.horizontal);
        out.append('\x55');
        Put32(out, bmp.size());
        out.append(bmp);
    }
    return out;
}

// Layout 1: the heads with the tile sizes, then one atlas with the tiles one below the other.
inline QImage AtlasOf(const std::vector<Logo> &logos)
{
    int width = 1, height = 0;
    for (const Logo &logo : logos) {
        width = std::max(width, logo.picture.width());
        height += logo.picture.height();
    }
    QImage atlas(width, std::max(height, 1), QImage::Format_RGB32);
    atlas.fill(Qt::black);
    QPainter painter(&atlas);
    int y = 0;
    for (const Logo &logo : logos) {
        painter.drawImage(0, y, logo.picture);
        y += logo.picture.height();
    }
    return atlas;
}

inline QByteArray HeadsOfAtlas(const std::vector<Logo> &logos)
{
    QByteArray out = Header(1, static_cast<qint64>(logos.size()));
    for (const Logo &logo : logos) {
        Put32(out, logo.code);
        Put32(out, logo.vertical);
        Put32(out, logo.horizontal);
        out.append('\x55');
        Put32(out, logo.picture.width());
        Put32(out, logo.picture.height());
    }
    return out;
}

inline QByteArray Atlas(const std::vector<Logo> &logos)
{
    return HeadsOfAtlas(logos) + Bmp(AtlasOf(logos));
}

} // namespace logotest
