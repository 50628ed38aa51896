#pragma once

#include <QFlags>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

namespace forms {

// Thickness of the frame on each side, in pixels.
struct FrameWidths
{
    int left = 2;
    int top = 2;
    int right = 2;
    int bottom = 2;

    bool operator==(const FrameWidths &) const = default;
};

// The three caption buttons; the values are the buttons' tags and their bits in the button set.
enum class CaptionButtonKind { Minimise = 0, Maximise = 1, Close = 2 };

enum CaptionButtonFlag : unsigned {
    MinimiseButton = 1u << 0,
    MaximiseButton = 1u << 1,
    CloseButton = 1u << 2,
};
Q_DECLARE_FLAGS(CaptionButtons, CaptionButtonFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(CaptionButtons)

constexpr CaptionButtons AllCaptionButtons = MinimiseButton | MaximiseButton | CloseButton;

CaptionButtonFlag ButtonBit(CaptionButtonKind kind);

// Per-window settings that decide where the frame, the caption bar and the buttons lie.
struct FrameSettings
{
    FrameWidths widths;
    int captionHeight = 13;
    CaptionButtons buttons = AllCaptionButtons;
};

// What a mouse press at a window point means.
enum class FrameZone {
    Client,  // nothing: the content or an area the frame does not handle
    Caption, // drag moves the window
    MinimiseButton,
    MaximiseButton,
    CloseButton,
    Border, // on the frame of a window that cannot be resized now
    LeftEdge,
    RightEdge,
    TopEdge,
    BottomEdge,
};

// The named areas of a framed window of the given size, in window pixels. Every rectangle is built
// from (left, top, right, bottom) with right and bottom exclusive.
class FrameGeometry
{
public:
    FrameGeometry(QSize windowSize, const FrameSettings &settings);

    // Height of the caption bar together with the top edge (K).
    int CaptionBandHeight() const { return m_band; }

    QRect TopEdge() const;
    QRect RightEdge() const;
    QRect BottomEdge() const;
    QRect LeftEdge() const;
    QRect Caption() const;
    QRect Content() const;
    QRect CaptionAndTopEdge() const;

    // Where a caption button sits, whether shown or not (the places do not depend on the set).
    QRect ButtonRect(CaptionButtonKind kind) const;
    // Shown when its bit is set and the caption band leaves room for it.
    bool IsButtonVisible(CaptionButtonKind kind) const;
    // From the left and top of the minimise button to the right and bottom of the close button.
    QRect CaptionButtonsArea() const;

private:
    static QRect FromEdges(int left, int top, int right, int bottom);

    int m_width;
    int m_height;
    FrameSettings m_settings;
    int m_band;
};

// The frame's answer to a mouse press at `point` (window pixels). A maximised window is never
// resized by its edges. At corners the sides are tried in the order right, bottom, left, top.
FrameZone HitTestFrame(QPoint point, QSize windowSize, const FrameSettings &settings, Qt::WindowStates state);

// The window edge a zone resizes; empty for zones that do not resize.
Qt::Edges ResizeEdges(FrameZone zone);

} // namespace forms
