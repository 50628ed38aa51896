/*
 * Paints the information panel's owner-drawn pieces onto a painter it is handed, working only from
 * the sizes and colours passed in and keeping no state between calls. TabsPaint works in two
 * passes over the same TabRect geometry: first the frame, edges and the filled shown tab, then all
 * the labels.
 */
#include "directory/InfoPanelPainting.h"

#include <QPainter>

namespace infopanel {

const std::array<QString, kTabCount> &TabNames()
{
    static const std::array<QString, kTabCount> names = {
        QStringLiteral("Рубрики"), QStringLiteral("Транспорт"), QStringLiteral("Поиск")};
    return names;
}

// The strip is cut into equal thirds by integer division, so up to two pixels on the right belong
// to no tab. For example, w = 300 gives third = 100, and tab 1 runs from left 101 to right 200,
// top 2, bottom h − 3.
TRect TabRect(int i, int w, int h)
{
    const int third = w / kTabCount;
    return TRect{third * i + 1, 2, third * (i + 1), h - 3};
}

void TabsPaint(QPainter &painter, int w, int h, int shown)
{
    painter.fillRect(QRect(0, 0, w, h), Qt::white);
    // The white outline runs over white already; the two grey lines are the strip's edges.
    painter.fillRect(QRect(1, 0, w - 2, 1), ToQColor(kTabLineColor));
    painter.fillRect(QRect(1, h - 2, w - 2, 1), ToQColor(kTabLineColor));

    const int third = w / kTabCount;
    for (int i = 0; i < kTabCount; ++i) {
        const TRect tab = TabRect(i, w, h);
        // The left edge: one pixel above to one pixel below the tab, white to grey, the ends left out.
        DrawGradientLines(&painter, TRect{tab.left, tab.top - 1, tab.left, tab.bottom + 1}, kWhite,
                          GradientSkipFirst | GradientSkipLast, GradientDirection::Horizontal, kTabLineColor);
        // A value of shown outside 0..2 fills no tab. The fill starts one pixel right of the tab's
        // left edge line, so it does not cover that line.
        if (i == shown)
            painter.fillRect(QRect(tab.left + 1, tab.top, tab.right - tab.left - 1, tab.bottom - tab.top),
                             kShownTabColor);
    }
    // Labels come after every fill, so no later fill can paint over a label. Each label box is a
    // third wide and h − 4 high.
    painter.setBackgroundMode(Qt::TransparentMode);
    for (int i = 0; i < kTabCount; ++i) {
        const TRect tab = TabRect(i, w, h);
        painter.drawText(QRect(tab.left, tab.top, third, h - 4), Qt::AlignCenter | Qt::TextSingleLine,
                         TabNames()[static_cast<size_t>(i)]);
    }
}

QString ListCaption(const QStringList &kinds)
{
    if (kinds.isEmpty())
        return QStringLiteral("Список");
    return QStringLiteral("Список ") + kinds.join(u',');
}

void PaintCaptionStrip(QPainter &painter, int w, int h, TColor color, const TRotatedFont &font,
                       const QString &caption)
{
    painter.fillRect(QRect(0, 0, w, h), ToQColor(color));
    painter.setPen(Qt::white);
    DrawRotatedText(&painter, font, caption, TRect{0, 0, w, h});
    // The white edge lines are drawn after the caption, so they stay on top of any glyph that
    // reaches the strip's sides.
    painter.fillRect(QRect(0, 0, 1, h), Qt::white);
    painter.fillRect(QRect(w - 1, 0, 1, h), Qt::white);
}

QColor NavigationBarLineColor(int y, int h, TColor panelColor)
{
    if (y == 0 || y == h - 1)
        return Qt::white;
    if (y == 1)
        return QColor(135, 135, 135);
    if (y == h - 2)
        return QColor(123, 123, 123);
    return y % 4 <= 1 ? QColor(232, 232, 232) : ToQColor(panelColor);
}

void PaintNavigationBar(QPainter &painter, int w, int h, TColor panelColor)
{
    for (int y = 0; y < h; ++y)
        painter.fillRect(QRect(0, y, w, 1), NavigationBarLineColor(y, h, panelColor));
}

} // namespace infopanel
