/*
 * Lays out and paints the rows of a TGisObjList. MeasureRow stores every part's rectangle in
 * row->Rects, and PaintRow draws only from those stored rectangles, so a row must be measured
 * again after its width, expansion or banner changes. Attach wires both into the list's item
 * callbacks. A collapsed enterprise row shows a banner or a shaded body under its head. An
 * expanded one shows a card of comment, rubrics, address and contacts. Other rows have only a head
 * and the sign slot.
 */
#include "directory/ResultRowPainter.h"

#include "directory/GisObjList.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

constexpr TColor kWhite = RgbColor(255, 255, 255);

// The open card's parts below the comment, top to bottom.
constexpr GisResultRectType kCardLines[] = {rrtRubs, rrtAdr, rrtPhone, rrtFax, rrtMail, rrtWeb};

// rrtRubs and any other part have no single text here; the rubrics are measured and painted from
// row.Rubs.
QString CardText(const TGisResultRec &row, GisResultRectType part)
{
    switch (part) {
    case rrtAdr:
        return row.Address;
    case rrtPhone:
        return row.Phone;
    case rrtFax:
        return row.Fax;
    case rrtMail:
        return row.EMail;
    case rrtWeb:
        return row.Web;
    default:
        return QString();
    }
}

void UseFont(QPainter &painter, const TAreaFont &font)
{
    painter.setFont(font.Font);
    painter.setPen(font.Color);
}

// The comment's height when word-wrapped between the card's edges, measured on a scratch picture
// with the list's resolution (a widget can be painted on only while it paints itself).
int WrappedHeight(const TGisObjList &list, const QFont &font, const TRect &rect, const QString &text)
{
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    // Dots per metre are dots per inch divided by 0.0254 m, so 96 dpi becomes 3780. This makes the
    // measured wrap match the list's own text layout.
    scratch.setDotsPerMeterX(static_cast<int>(std::lround(list.logicalDpiX() / 0.0254)));
    scratch.setDotsPerMeterY(static_cast<int>(std::lround(list.logicalDpiY() / 0.0254)));
    QPainter painter(&scratch);
    painter.setFont(font);
    TRect tall = rect;
    // The very tall bottom keeps the height from cutting the wrap short. Here the final argument
    // is true; PaintRow passes false when it actually draws the comment.
    tall.bottom = tall.top + 100000;
    return DrawWrappedText(&painter, tall, text, true);
}

} // namespace

int TResultRowPainter::LineHeight(const QFont &font, const QPaintDevice *device)
{
    // The text height of a line does not depend on its letters ("Ж" is as high as any).
    return QFontMetrics(font, device).height();
}

QByteArray TResultRowPainter::Banner(const TGisResultRec &row) const
{
    // Banners exist only for collapsed enterprise rows, and only when a BannerInList callback is
    // set.
    if (row.Kind != rkPred || row.Expanded || !BannerInList)
        return QByteArray();
    return BannerInList(row.PredCode);
}

void TResultRowPainter::MeasureRow(TGisObjList &list, int item) const
{
    TGisResultRec *row = list.GetItem(item);
    if (!row)
        return;
    const int width = list.width();
    // Only the row's top survives the reset. Every other rectangle, including rrtAll's height, is
    // rebuilt from that top and the list's current width.
    const int top = row->Rects[rrtAll].top;
    row->Rects = {};
    TRect &all = row->Rects[rrtAll];
    all = TRect{0, top, width - 1, top + HeadHeight};
    const TRect head = all;
    row->Rects[rrtHead] = head;
    row->RubLineHeight = LineHeight(list.AreaFont(rrtRubs).Font, &list) + 3;
    const bool enterprise = row->Kind == rkPred;

    // A collapsed enterprise row grows by BannerHeight only when its banner callback returns data.
    if (enterprise && !row->Expanded && !Banner(*row).isEmpty())
        all.bottom += BannerHeight;

    if (enterprise && row->Expanded) {
        TRect &text = row->Rects[rrtText];
        if (!row->Comment.isEmpty()) {
            text = TRect{PartLeft, head.bottom + PartGap, width - 24, head.bottom + PartGap};
            text.bottom = text.top + WrappedHeight(list, list.AreaFont(rrtText).Font, text, row->Comment);
        } else {
            // Without a comment, the text part has zero height at head.bottom, so the card lines
            // stack directly from the head.
            text = TRect{PartLeft, head.bottom, width - 24, head.bottom};
        }
        int above = text.bottom;
        for (GisResultRectType part : kCardLines) {
            const bool present = part == rrtRubs ? !row->Rubs.empty() : !CardText(*row, part).isEmpty();
            const int height = part == rrtRubs ? static_cast<int>(row->Rubs.size()) * row->RubLineHeight
                                               : LineHeight(list.AreaFont(part).Font, &list);
            TRect &rect = row->Rects[part];
            if (present)
                rect = TRect{PartLeft, above + PartGap, width - 23, above + PartGap + height};
            else
                rect = TRect{PartLeft, above, width - 23, above};
            above = rect.bottom;
        }
        // rrtAll is among the parts, so the card ends 6 pixels lower again.
        for (int part = 0; part < GisResultRectCount; ++part) {
            // rrtBody is left out because it is derived from all.bottom just below.
            if (part != rrtBody)
                all.bottom = std::max(all.bottom, row->Rects[static_cast<size_t>(part)].bottom + CardEndGap);
        }
    }

    // The body spans from just under the head to the row's bottom, so it covers the banner or the
    // card area.
    row->Rects[rrtBody] = TRect{all.left, head.bottom + 1, all.right, all.bottom};
    row->Rects[rrtSign] = TRect{head.left, head.top, head.left, head.top};

    // Non-enterprise rows keep the zero-size sign and the empty info and photo rectangles left by
    // the reset.
    if (!enterprise)
        return;
    if (const auto &images = list.ImgList()) {
        const int w = images->Width();
        const int h = images->Height();
        // The sign is centred on x = 11; for example, a 16-pixel image spans 3 to 18.
        const int left = 11 - w / 2;
        const int signTop = head.top + (HeadHeight - h) / 2;
        row->Rects[rrtSign] = TRect{left, signTop, left + w - 1, signTop + h - 1};
    }
    int buttonsLeft = head.right;
    if (row->HasInfo) {
        const QImage picture = list.ButtonPic(0);
        // The info button keeps half its width clear of the head's right edge. The photo button
        // then stands half its width left of the info button, or left of the head's edge when
        // there is no info. For example, head.right 299 and a 20-pixel picture give info 269–289.
        const int right = head.right - picture.width() / 2;
        const int buttonTop = head.top + (HeadHeight - picture.height()) / 2;
        row->Rects[rrtInfo] = TRect{right - picture.width(), buttonTop, right, buttonTop + picture.height()};
        buttonsLeft = row->Rects[rrtInfo].left;
    } else {
        row->Rects[rrtInfo] = TRect{};
    }
    if (row->HasFoto) {
        const QImage picture = list.ButtonPic(1);
        const int right = buttonsLeft - picture.width() / 2;
        const int buttonTop = head.top + (HeadHeight - picture.height()) / 2;
        row->Rects[rrtFoto] = TRect{right - picture.width(), buttonTop, right, buttonTop + picture.height()};
    }
}

void TResultRowPainter::PaintRow(TGisObjList &list, QPainter &painter, int item) const
{
    const TGisResultRec *row = list.GetItem(item);
    if (!row)
        return;
    const int width = list.width();
    const bool selected = item == list.ItemIndex();
    const bool enterprise = row->Kind == rkPred;
    const auto rect = [row](GisResultRectType part) { return row->Rects[part]; };

    // Body.
    if (!rect(rrtBody).isEmpty() && enterprise) {
        const QByteArray banner = Banner(*row);
        bool drawn = false;
        if (!banner.isEmpty()) {
            TRect target = rect(rrtBody);
            // The banner stops 3 pixels short of the bottom, where the final three-line separator
            // goes.
            target.bottom -= 3;
            try {
                DrawBlobPicture(&painter, target, banner);
                drawn = true;
            } catch (const std::runtime_error &) {
                // A banner that is not a picture is not drawn.
            }
        }
        if (!drawn)
            DrawShadedButton(&painter, rect(rrtBody), ShadeSteps, kWhite);
    }

    // Parts, from rrtAll down to rrtSign.
    for (int index = rrtAll; index >= rrtSign; --index) {
        const auto part = static_cast<GisResultRectType>(index);
        TRect area = rect(part);
        if (area.isEmpty())
            continue;
        UseFont(painter, list.AreaFont(part));
        switch (part) {
        case rrtHead: {
            if (selected) {
                // The selected gradient stops 3 pixels above the head's bottom; the separator
                // drawn next fills those lines.
                DrawGradientLines(&painter, TRect{area.left, area.top, area.right, area.bottom - 3},
                                  SelectedHeadFirst, 0, GradientDirection::Horizontal, SelectedHeadLast);
                painter.setPen(SelectedNameColor);
            } else {
                painter.fillRect(area.toQRect(), Qt::white);
                painter.setPen(row->Marked ? MarkedNameColor : NameColor);
            }
            DrawRowSeparator(painter, area.bottom - 2, width);
            TRect name = area;
            name.left += PartLeft;
            // DrawFittedText moves the left edge of a copy, so the head's stored rectangle stays
            // as it is.
            DrawFittedText(painter, row->Name, name);
            break;
        }
        case rrtFoto:
            if (row->HasFoto)
                painter.drawImage(area.left, area.top, list.ButtonPic(1));
            break;
        case rrtInfo:
            if (row->HasInfo)
                painter.drawImage(area.left, area.top, list.ButtonPic(0));
            break;
        case rrtSign:
            if (const auto &images = list.ImgList())
                images->Draw(painter, area.left, area.top, (row->Expanded ? 1 : 0) + (selected ? 4 : 0));
            break;
        default:
            break;
        }
        // The second switch adds card content only for expanded enterprise rows; head, sign and
        // buttons fall through to its default.
        if (!enterprise || !row->Expanded)
            continue;
        switch (part) {
        case rrtWeb:
        case rrtMail:
            UseFont(painter, list.PlainFont());
            // The label is drawn in the plain font. DrawFittedText then moves area.left past it,
            // so the value continues right after the label in the part's own font.
            DrawFittedText(painter, part == rrtWeb ? QStringLiteral("сайт: ") : QStringLiteral("e-mail: "),
                           area);
            UseFont(painter, list.AreaFont(part));
            DrawFittedText(painter, part == rrtWeb ? row->Web : row->EMail, area);
            break;
        case rrtFax:
            DrawFittedText(painter, QStringLiteral("Факс:") + row->Fax, area);
            break;
        case rrtPhone:
            DrawFittedText(painter, QStringLiteral("Тел.:") + row->Phone, area);
            break;
        case rrtAdr:
            DrawFittedText(painter, row->Address, area);
            break;
        case rrtRubs: {
            QFont plain = list.AreaFont(rrtRubs).Font;
            plain.setUnderline(false);
            QFont link = plain;
            link.setUnderline(true);
            // Each rubric gets its own line, RubLineHeight high. "[ ", the underlined name and "
            // ]" follow one another because every call advances line.left.
            for (int i = 0; i < static_cast<int>(row->Rubs.size()); ++i) {
                TRect line{area.left, area.top + i * row->RubLineHeight, area.right,
                           area.top + (i + 1) * row->RubLineHeight};
                painter.setFont(plain);
                DrawFittedText(painter, QStringLiteral("[ "), line);
                painter.setFont(link);
                DrawFittedText(painter, row->Rubs[static_cast<size_t>(i)].RubName, line);
                painter.setFont(plain);
                DrawFittedText(painter, QStringLiteral(" ]"), line);
            }
            break;
        }
        case rrtText:
            DrawWrappedText(&painter, area, row->Comment, false);
            break;
        default:
            break;
        }
    }

    // The closing separator is drawn last, over everything, at the row's bottom three lines.
    DrawRowSeparator(painter, rect(rrtAll).bottom - 2, width);
}

void TResultRowPainter::Attach(TGisObjList &list) const
{
    // The callbacks keep a pointer to this painter object, so it must outlive the list's use of
    // them.
    list.OnCalcItem = [this](TGisObjList &target, int item) { MeasureRow(target, item); };
    list.OnPaintItem = [this](TGisObjList &target, QPainter &painter, int item) {
        PaintRow(target, painter, item);
    };
}

void DrawFittedText(QPainter &painter, const QString &text, TRect &rect)
{
    if (rect.isEmpty())
        return;
    painter.setBackgroundMode(Qt::TransparentMode);
    const QFontMetrics metrics = painter.fontMetrics();
    const int height = rect.bottom - rect.top;
    // The text is centred vertically and never placed above the top. For example, a height of 20
    // with a 15-pixel font gives y = top + 3, and the baseline lies ascent below that.
    const int y = rect.top + std::max(0, (height - metrics.height() + 1) / 2);
    painter.save();
    // Clipping intersects with any clip already set, and save/restore puts the previous clip back
    // afterwards.
    painter.setClipRect(rect.toQRect(), Qt::IntersectClip);
    painter.drawText(rect.left, y + metrics.ascent(), text);
    painter.restore();
    // Advancing by the unclipped text width lets the next call on the same rectangle continue on
    // the same line.
    rect.left += metrics.horizontalAdvance(text);
}

void DrawRowSeparator(QPainter &painter, int y, int width)
{
    const int length = width - 1;
    // A width of 1 or less draws nothing. Otherwise the separator is three lines: white, grey,
    // white.
    if (length <= 0)
        return;
    painter.fillRect(QRect(0, y, length, 1), Qt::white);
    painter.fillRect(QRect(0, y + 1, length, 1), ToQColor(TResultRowPainter::SeparatorColor));
    painter.fillRect(QRect(0, y + 2, length, 1), Qt::white);
}
