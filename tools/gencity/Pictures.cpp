/*
 * Draws the images and the page attached to generated places: banners, logos and shop photos
 * painted with QPainter, plus a small HTML article. banner, logo and photo draw palettes, shapes
 * and sizes from the caller's CityRandom, so with the same seed the same sequence of calls gives
 * the same pictures, while a different order shifts everything after it. Banners and logos are
 * returned as BMP bytes through encodeBmp, and photos as JPEG bytes through encodeJpeg, which
 * drives libjpeg in memory. fittedFont shrinks text to fit its box, and initialOf picks the letter
 * shown on the emblem.
 */
#include "tools/gencity/Pictures.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <jpeglib.h>
#include <stdexcept>

namespace gencity::pictures {

namespace {

struct Palette
{
    QColor dark, light, accent;
};

// Picks one of seven fixed palettes. dark and light fill the banner gradient, and accent fills
// emblems and colours secondary text.
Palette palette(CityRandom &random)
{
    static const Palette palettes[] = {
        {QColor(20, 60, 130), QColor(120, 170, 230), QColor(250, 200, 40)},
        {QColor(130, 20, 30), QColor(240, 120, 100), QColor(255, 230, 160)},
        {QColor(20, 100, 50), QColor(140, 210, 120), QColor(250, 250, 200)},
        {QColor(90, 40, 120), QColor(190, 150, 230), QColor(255, 210, 90)},
        {QColor(160, 80, 10), QColor(250, 190, 90), QColor(60, 40, 20)},
        {QColor(30, 30, 30), QColor(130, 130, 140), QColor(230, 60, 60)},
        {QColor(0, 110, 120), QColor(120, 220, 220), QColor(255, 255, 255)},
    };
    return palettes[random.uniformInt(0, static_cast<int>(std::size(palettes)) - 1)];
}

// The largest font up to maxPixels high at which the text fits the width.
QFont fittedFont(const QString &text, double width, int maxPixels, bool bold)
{
    // Steps down one pixel at a time from maxPixels to 7. If nothing fits, or maxPixels is 6 or
    // less, 6 px is returned even though the text may overflow.
    QFont font(QStringLiteral("Arial"));
    font.setBold(bold);
    for (int px = maxPixels; px > 6; --px) {
        font.setPixelSize(px);
        if (QFontMetricsF(font).horizontalAdvance(text) <= width)
            return font;
    }
    font.setPixelSize(6);
    return font;
}

enum class EmblemShape { Circle, RoundedSquare, Star, Diamond };

EmblemShape anyEmblemShape(CityRandom &random)
{
    // The draw runs up to Diamond, the last enumerator, so all four shapes can be picked.
    return static_cast<EmblemShape>(random.uniformInt(0, static_cast<int>(EmblemShape::Diamond)));
}

// Fills the shape with accent and outlines it in dark at 1.5 px; a non-empty letter is centred in
// bold at 55% of the box height.
void drawEmblem(QPainter &p, const QRectF &box, const Palette &colours, EmblemShape shape,
                const QString &letter)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colours.dark, 1.5));
    p.setBrush(colours.accent);
    switch (shape) {
    case EmblemShape::Circle:
        p.drawEllipse(box);
        break;
    case EmblemShape::RoundedSquare:
        p.drawRoundedRect(box, box.width() / 5, box.height() / 5);
        break;
    case EmblemShape::Star: {
        QPainterPath path;
        const QPointF c = box.center();
        // Ten points alternate between the full radius and 0.45 of it, starting straight up at
        // −90° and stepping 36°, which gives a five-pointed star sized by the box width only.
        for (int i = 0; i < 10; ++i) {
            const double r = (i % 2 ? 0.45 : 1.0) * box.width() / 2;
            const double a = -M_PI / 2 + i * M_PI / 5;
            const QPointF q(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
            if (i == 0)
                path.moveTo(q);
            else
                path.lineTo(q);
        }
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    case EmblemShape::Diamond: {
        QPolygonF diamond{{box.center().x(), box.top()},
                          {box.right(), box.center().y()},
                          {box.center().x(), box.bottom()},
                          {box.left(), box.center().y()}};
        p.drawPolygon(diamond);
        break;
    }
    }
    if (!letter.isEmpty()) {
        p.setPen(colours.dark);
        QFont f(QStringLiteral("Arial"));
        f.setBold(true);
        f.setPixelSize(static_cast<int>(box.height() * 0.55));
        p.setFont(f);
        p.drawText(box, Qt::AlignCenter, letter);
    }
}

QString initialOf(const QString &name)
{
    // The first letter inside the quotes, else the first letter at all.
    const qsizetype quote = name.indexOf(u'«');
    // Digits and other non-letters are skipped: 'x «2 ab»' gives 'A', and a name with no letter at
    // all gives '?'.
    for (qsizetype i = quote >= 0 ? quote + 1 : 0; i < name.size(); ++i) {
        if (name[i].isLetter())
            return name[i].toUpper();
    }
    return QStringLiteral("?");
}

QByteArray banner(int width, int height, const QString &name, const QString &slogan, CityRandom &random)
{
    QImage image(width, height, QImage::Format_RGB32);
    const Palette colours = palette(random);
    QPainter p(&image);
    QLinearGradient g(0, 0, width, height);
    g.setColorAt(0, colours.dark);
    g.setColorAt(1, colours.light);
    p.fillRect(image.rect(), g);
    // Diagonal stripes for texture.
    p.setPen(QPen(QColor(255, 255, 255, 28), 6));
    // Draws 45° lines every 18 px. Starting at −height lets the first stripe end exactly at the
    // top-left corner, so the whole image is striped.
    for (int x = -height; x < width; x += 18)
        p.drawLine(x, height, x + height, 0);
    // The emblem is a square of side height−10 with 5 px margins, and text starts 12 px to its
    // right. For the 248×43 top banner that means an emblem of 33, text from 45 and a text width
    // of 199.
    const double emblem = height - 10;
    drawEmblem(p, QRectF(5, 5, emblem, emblem), colours, anyEmblemShape(random), initialOf(name));
    const double textLeft = emblem + 12;
    const double textWidth = width - textLeft - 4;
    p.setPen(Qt::white);
    // The name fills the upper half at up to height/2−2 px (19 for a height of 43); the slogan
    // fills the lower half at up to height/3 px (14).
    p.setFont(fittedFont(name, textWidth, height / 2 - 2, true));
    p.drawText(QRectF(textLeft, 1, textWidth, height / 2 + 2), Qt::AlignLeft | Qt::AlignVCenter, name);
    p.setPen(colours.accent);
    p.setFont(fittedFont(slogan, textWidth, height / 3, false));
    p.drawText(QRectF(textLeft, height / 2.0 + 1, textWidth, height / 2.0 - 2),
               Qt::AlignLeft | Qt::AlignVCenter, slogan);
    p.setPen(QPen(colours.dark, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, width - 1, height - 1);
    p.end();
    return encodeBmp(image);
}

} // namespace

QByteArray encodeBmp(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Converts to RGB32 before saving and throws on failure rather than returning empty bytes.
    if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP"))
        throw std::runtime_error("could not encode a bitmap");
    return bytes;
}

QByteArray encodeJpeg(const QImage &source, int quality)
{
    // RGB888 rows are packed R, G, B bytes, matching input_components 3 and JCS_RGB, so each scan
    // line can be passed to libjpeg as it is.
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    // jpeg_std_error installs libjpeg's default handler, which ends the process on an error
    // instead of returning here.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    // libjpeg allocates out and sets size; the bytes are copied into a QByteArray before the
    // compressor is destroyed and the buffer is released with free.
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = static_cast<JDIMENSION>(image.width());
    cinfo.image_height = static_cast<JDIMENSION>(image.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg's row type is non-const, but compression only reads the rows.
        JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char *>(out), static_cast<qsizetype>(size));
    jpeg_destroy_compress(&cinfo);
    free(out);
    return bytes;
}

QByteArray topBanner(const QString &name, const QString &slogan, CityRandom &random)
{
    // Top banners are 248 by 43 and list banners 250 by 41.
    return banner(248, 43, name, slogan, random);
}

QByteArray listBanner(const QString &name, const QString &slogan, CityRandom &random)
{
    return banner(250, 41, name, slogan, random);
}

QByteArray logo(const QString &name, CityRandom &random)
{
    // Width is 48 to 80 in steps of 8 and height 32 to 48 in steps of 4, so a logo takes two
    // random draws before its palette.
    const int width = 48 + 8 * random.uniformInt(0, 4);
    const int height = 32 + 4 * random.uniformInt(0, 4);
    QImage image(width, height, QImage::Format_RGB32);
    const Palette colours = palette(random);
    image.fill(Qt::white);
    QPainter p(&image);
    const double side = height - 6;
    drawEmblem(p, QRectF(3, 3, side, side), colours, anyEmblemShape(random), initialOf(name));
    // The name's first word beside the emblem, as far as it fits.
    QString word = name;
    // Takes the text inside «», then cuts it at the first space and then at the first hyphen: 'X
    // «Ab-Cd Ef»' becomes 'Ab-Cd' and then 'Ab'.
    if (const qsizetype q = name.indexOf(u'«'); q >= 0)
        word = name.mid(q + 1).section(u'»', 0, 0);
    word = word.section(u' ', 0, 0).section(u'-', 0, 0);
    p.setPen(colours.dark);
    const double left = side + 6;
    p.setFont(fittedFont(word, width - left - 2, height / 3, true));
    p.drawText(QRectF(left, 0, width - left - 2, height), Qt::AlignLeft | Qt::AlignVCenter, word);
    p.end();
    return encodeBmp(image);
}

QByteArray photo(const QString &name, CityRandom &random)
{
    // One photo in five is a 300×400 portrait; the others are 400×300 landscapes.
    const bool portrait = random.chance(0.2);
    const int width = portrait ? 300 : 400, height = portrait ? 400 : 300;
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Sky and ground.
    QLinearGradient sky(0, 0, 0, height * 0.7);
    sky.setColorAt(0, QColor(90 + random.uniformInt(0, 40), 140 + random.uniformInt(0, 40), 220));
    sky.setColorAt(1, QColor(200, 225, 245));
    // The ground starts at 80% of the height. The sky gradient ends at 70%, so the band between
    // them has the gradient's end colour.
    p.fillRect(QRectF(0, 0, width, height * 0.8), sky);
    p.fillRect(QRectF(0, height * 0.8, width, height * 0.2), QColor(120, 120, 125));
    p.fillRect(QRectF(0, height * 0.8, width, 6), QColor(180, 180, 180));
    // Clouds.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    for (int i = 0; i < 3; ++i) {
        const double cx = random.uniform(0, width), cy = random.uniform(10, height * 0.25);
        for (int k = 0; k < 4; ++k)
            p.drawEllipse(QPointF(cx + k * 14, cy + (k % 2) * 5), 16, 11);
    }
    // The house.
    static const QColor walls[] = {QColor(225, 205, 170), QColor(200, 120, 90), QColor(235, 235, 225),
                                   QColor(170, 190, 200), QColor(240, 215, 140)};
    const QColor wall = walls[random.uniformInt(0, 4)];
    const double houseLeft = width * random.uniform(0.06, 0.18);
    const double houseRight = width * random.uniform(0.82, 0.95);
    const int floors = random.uniformInt(2, portrait ? 9 : 6);
    // Floor height is capped at 38 px and otherwise shares 68% of the height among the floors, so
    // the roof never rises above 12% of the height. For example, a height of 300 with 6 floors
    // gives min(38, 34) = 34 and a top at 240−204 = 36.
    const double floorHeight = std::min(38.0, height * 0.68 / floors);
    const double houseTop = height * 0.8 - floors * floorHeight;
    p.setBrush(wall);
    p.setPen(QPen(wall.darker(140), 1));
    p.drawRect(QRectF(houseLeft, houseTop, houseRight - houseLeft, height * 0.8 - houseTop));
    p.setBrush(wall.darker(125));
    p.drawRect(QRectF(houseLeft - 4, houseTop - 8, houseRight - houseLeft + 8, 8));
    // Uses one window column per 34 px of facade. Windows fill every floor but the lowest,
    // counting from the top, which leaves the bottom floor for the shop; a facade under 34 px gets
    // no windows.
    const int columns = static_cast<int>((houseRight - houseLeft) / 34);
    for (int f = 1; f < floors; ++f) {
        for (int c = 0; c < columns; ++c) {
            const double x = houseLeft + 10 + c * (houseRight - houseLeft - 20) / columns;
            const double y = houseTop + (f - 1) * floorHeight + floorHeight * 0.25;
            p.setBrush(random.chance(0.3) ? QColor(250, 240, 190) : QColor(80, 110, 140));
            p.setPen(QPen(Qt::white, 2));
            p.drawRect(QRectF(x, y, 18, floorHeight * 0.55));
        }
    }
    // Shop front with the sign.
    const double shopTop = height * 0.8 - floorHeight;
    p.setBrush(QColor(60, 80, 100));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(houseLeft + 8, shopTop + 12, houseRight - houseLeft - 16, floorHeight - 12));
    // The sign's palette is drawn after the wall colour, so it is independent of the wall.
    const Palette colours = palette(random);
    const QRectF sign(houseLeft + 14, shopTop - 2, houseRight - houseLeft - 28, 20);
    p.setBrush(colours.dark);
    p.drawRect(sign);
    p.setPen(colours.accent);
    p.setFont(fittedFont(name, sign.width() - 8, 15, true));
    p.drawText(sign, Qt::AlignCenter, name);
    // A tree or two in front.
    for (int t = 0; t < random.uniformInt(1, 2); ++t) {
        const double x = random.uniform(width * 0.05, width * 0.95);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(100, 70, 40));
        p.drawRect(QRectF(x - 3, height * 0.8 - 40, 6, 46));
        p.setBrush(QColor(60, 130 + random.uniformInt(0, 40), 60));
        p.drawEllipse(QPointF(x, height * 0.8 - 55), 26, 30);
    }
    p.end();
    return encodeJpeg(image);
}

QByteArray article(const QString &name, const QString &rubric, const QString &address, const QString &phone,
                   const QString &about)
{
    // All five fields are HTML-escaped before they are inserted. %1 fills both the title and the
    // heading, and about goes in as %3, ahead of address and phone.
    const QString html =
        QStringLiteral(
            "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
            "<style>body{font-family:Arial,sans-serif;margin:16px;color:#333}"
            "h1{color:#3d9a1d;font-size:20px}p.r{color:#777}</style>\n"
            "</head>\n<body>\n<h1>%1</h1>\n<p class=\"r\">%2</p>\n<p>%3</p>\n"
            "<p><b>Адрес:</b> %4<br><b>Телефон:</b> %5</p>\n</body>\n</html>\n")
            .arg(name.toHtmlEscaped(), rubric.toHtmlEscaped(), about.toHtmlEscaped(), address.toHtmlEscaped(),
                 phone.toHtmlEscaped());
    return html.toUtf8();
}

} // namespace gencity::pictures
