/*
 * Computes where a framed window's edges, caption bar, content and caption buttons lie, and what a
 * mouse press there means. FrameGeometry derives every rectangle from the window size and the
 * settings. Its band height is the caption height plus the top edge width. HitTestFrame builds one
 * geometry per query and tries the buttons, then the caption, then the edges. ResizeEdges turns an
 * edge zone into the Qt edge to resize.
 */
#include "forms/FrameGeometry.h"

#include <algorithm>

namespace forms {

CaptionButtonFlag ButtonBit(CaptionButtonKind kind)
{
    switch (kind) {
    case CaptionButtonKind::Minimise:
        return MinimiseButton;
    case CaptionButtonKind::Maximise:
        return MaximiseButton;
    case CaptionButtonKind::Close:
        break;
    }
    // Close leaves the switch and lands here, as does any value outside the three kinds.
    return CloseButton;
}

FrameGeometry::FrameGeometry(QSize windowSize, const FrameSettings &settings)
    : m_width(windowSize.width()), m_height(windowSize.height()), m_settings(settings),
      m_band(settings.captionHeight + settings.widths.top)
{}

QRect FrameGeometry::FromEdges(int left, int top, int right, int bottom)
{
    // Width and height clamp at 0, so a window smaller than its frame gives empty rectangles, not
    // negative ones.
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

QRect FrameGeometry::TopEdge() const
{
    return FromEdges(0, 0, m_width, m_settings.widths.top);
}

QRect FrameGeometry::RightEdge() const
{
    return FromEdges(m_width - m_settings.widths.right, 0, m_width, m_height);
}

QRect FrameGeometry::BottomEdge() const
{
    return FromEdges(0, m_height - m_settings.widths.bottom, m_width, m_height);
}

QRect FrameGeometry::LeftEdge() const
{
    // The left edge starts below the caption band, while the right edge runs the full height. The
    // top-left part of the window is therefore top edge or caption, never left edge.
    return FromEdges(0, m_band, m_settings.widths.left, m_height);
}

QRect FrameGeometry::Caption() const
{
    return FromEdges(0, m_settings.widths.top, m_width, m_band);
}

QRect FrameGeometry::Content() const
{
    const FrameWidths &w = m_settings.widths;
    // The right side is passed as an exclusive edge. With width 100 and 2-pixel sides, the content
    // runs from x 2 to 96, 95 pixels wide.
    return FromEdges(w.left, m_band, m_width - w.left - w.right + 1, m_height - w.bottom);
}

QRect FrameGeometry::CaptionAndTopEdge() const
{
    return FromEdges(0, 0, m_width, m_band);
}

QRect FrameGeometry::ButtonRect(CaptionButtonKind kind) const
{
    // Leaves 2 pixels above and below. With the defaults the band is 13 + 2 = 15 and each button
    // is 11 x 11.
    const int side = std::max(0, m_band - 4);
    int left = 0;
    switch (kind) {
    case CaptionButtonKind::Close:
        // Buttons sit in slots band - 2 wide, counted from the right. With width 200 and band 15,
        // close starts at 187, maximise at 174 and minimise at 161. Each button is 11 wide,
        // leaving 2-pixel gaps.
        left = m_width - m_band + 2;
        break;
    case CaptionButtonKind::Maximise:
        left = m_width - (m_band - 2) * 2;
        break;
    case CaptionButtonKind::Minimise:
        left = m_width - (m_band - 2) * 3;
        break;
    }
    return QRect(left, 2, side, side);
}

bool FrameGeometry::IsButtonVisible(CaptionButtonKind kind) const
{
    // A band of 4 pixels or less would give buttons of no size, so none is shown.
    return m_settings.buttons.testFlag(ButtonBit(kind)) && m_band - 4 > 0;
}

QRect FrameGeometry::CaptionButtonsArea() const
{
    const QRect first = ButtonRect(CaptionButtonKind::Minimise);
    const QRect last = ButtonRect(CaptionButtonKind::Close);
    // Built from the button places whether or not each button is visible, so hidden buttons still
    // widen the area.
    return FromEdges(first.left(), first.top(), last.left() + last.width(), last.top() + last.height());
}

FrameZone HitTestFrame(QPoint point, QSize windowSize, const FrameSettings &settings, Qt::WindowStates state)
{
    const FrameGeometry g(windowSize, settings);
    static constexpr struct
    {
        CaptionButtonKind kind;
        FrameZone zone;
    } buttons[] = {
        {CaptionButtonKind::Minimise, FrameZone::MinimiseButton},
        {CaptionButtonKind::Maximise, FrameZone::MaximiseButton},
        {CaptionButtonKind::Close, FrameZone::CloseButton},
    };
    for (const auto &button : buttons) {
        // A hidden button's place is not a button zone. A press there falls through to the caption
        // test.
        if (g.IsButtonVisible(button.kind) && g.ButtonRect(button.kind).contains(point))
            return button.zone;
    }
    // The caption is tested before the edges. It covers only the rows between the top edge and the
    // band's bottom.
    if (g.Caption().contains(point))
        return FrameZone::Caption;

    const bool onFrame = g.RightEdge().contains(point) || g.BottomEdge().contains(point) ||
                         g.LeftEdge().contains(point) || g.TopEdge().contains(point);
    if (state.testFlag(Qt::WindowMaximized))
        return onFrame ? FrameZone::Border : FrameZone::Client;

    // The order settles corners: a bottom-right press is RightEdge, and a top-left press above the
    // band is LeftEdge only below the band, otherwise TopEdge.
    if (g.RightEdge().contains(point))
        return FrameZone::RightEdge;
    if (g.BottomEdge().contains(point))
        return FrameZone::BottomEdge;
    if (g.LeftEdge().contains(point))
        return FrameZone::LeftEdge;
    if (g.TopEdge().contains(point))
        return FrameZone::TopEdge;
    return FrameZone::Client;
}

Qt::Edges ResizeEdges(FrameZone zone)
{
    switch (zone) {
    case FrameZone::LeftEdge:
        return Qt::LeftEdge;
    case FrameZone::RightEdge:
        return Qt::RightEdge;
    case FrameZone::TopEdge:
        return Qt::TopEdge;
    case FrameZone::BottomEdge:
        return Qt::BottomEdge;
    // Caption, buttons, Border and Client resize nothing.
    default:
        return {};
    }
}

} // namespace forms
