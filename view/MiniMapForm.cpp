/*
 * Links the main map view to a small always-on-top window that shows the view's thumbnail. Free
 * functions size the thumbnail from the map's base rectangle, project the view's origin and far
 * corner onto it, and turn a pixel back into a map point. The points carry the vertical coordinate
 * in X and the horizontal one in Y, measured down from Top and right from Left. The form draws the
 * thumbnail with a red frame for the current view. A left press recentres the main view and
 * redraws it.
 */
#include "view/MiniMapForm.h"

#include "map/GisProject.h"
#include "view/MapView.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int kThumbnailHeight = 160;
// Caps the thumbnail at a 16:1 aspect ratio, 2560 pixels wide.
constexpr int kThumbnailMaxWidth = 16 * kThumbnailHeight;

// To the nearest integer, halves to the even one; none outside the 32-bit range.
std::optional<int> RoundToInt32(double value)
{
    // This check is written so that NaN also fails it and gives no value.
    if (!(value >= static_cast<double>(INT_MIN) && value <= static_cast<double>(INT_MAX)))
        return std::nullopt;
    const double floor = std::floor(value);
    const double fraction = value - floor;
    double rounded = floor;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0))
        rounded += 1;
    if (rounded > static_cast<double>(INT_MAX))
        return std::nullopt;
    return static_cast<int>(rounded);
}

} // namespace

QSize MiniMapThumbnailSize(const TGisBaseRect &base)
{
    const double wide = static_cast<double>(base.Right) - base.Left;
    const double high = static_cast<double>(base.Top) - base.Bottom;
    // A base rectangle without area gives a square picture rather than none.
    if (!(wide > 0 && high > 0))
        return QSize(kThumbnailHeight, kThumbnailHeight);
    // For a rectangle 30000 wide and 20000 high this gives 240, so the size is 240 x 160. The
    // result is clamped to 1..2560.
    const double width = std::trunc(kThumbnailHeight * wide / high);
    return QSize(static_cast<int>(std::clamp(width, 1.0, static_cast<double>(kThumbnailMaxWidth))),
                 kThumbnailHeight);
}

std::optional<TPixelBox> MiniMapViewBox(const TGisRect &extent, const TGisPoint &origin,
                                        const TGisPoint &farCorner, int tw, int th)
{
    const double ky = th / (extent.Top() - extent.Bottom());
    const double kx = tw / (extent.Right() - extent.Left());
    // Any coordinate that rounds outside the 32-bit range drops the whole box, and DrawMiniMap
    // then draws no frame.
    const std::optional<int> top = RoundToInt32((extent.Top() - origin.X) * ky);
    const std::optional<int> bottom = RoundToInt32((extent.Top() - farCorner.X) * ky);
    const std::optional<int> left = RoundToInt32((origin.Y - extent.Left()) * kx);
    const std::optional<int> right = RoundToInt32((farCorner.Y - extent.Left()) * kx);
    if (!top || !bottom || !left || !right)
        return std::nullopt;
    return TPixelBox{*left, *top, *right, *bottom};
}

TGisPoint MiniMapClickPoint(const TGisBaseRect &base, int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return MakePoint(base.Top, base.Left);
    // The products are taken in 64 bits so large coordinates do not overflow before the division,
    // which truncates toward zero. With Top 1000, Bottom 0 and height 160, y = 80 gives 500.
    const qint64 vertical = base.Top - (static_cast<qint64>(base.Top) - base.Bottom) * y / height;
    const qint64 horizontal = base.Left + (static_cast<qint64>(base.Right) - base.Left) * x / width;
    return MakePoint(static_cast<double>(vertical), static_cast<double>(horizontal));
}

TMiniMapForm::TMiniMapForm(TMapView &view, QWidget *parent) : TStdGisForm(parent), m_view(view)
{
    setObjectName(QStringLiteral("MiniMapForm"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Мини-карта"));
    SetFrameWidths(forms::FrameWidths{1, 1, 1, 1});
    SetCaptionButtons(forms::CloseButton);
    SetCaptionHeight(13);
    LayoutFrame();

    // Sized once to the thumbnail; no resizing afterwards.
    QSize picture = m_view.Thumbnail().size();
    // With no thumbnail yet, the window takes the size MiniMapThumbnailSize gives for a default
    // base rectangle.
    if (picture.isEmpty())
        picture = MiniMapThumbnailSize(TGisBaseRect{});
    // The frame is everything around the paint panel. Adding it to the picture makes the panel
    // match the thumbnail's size, and setMinimumSize(0, 0) lets resize shrink below an earlier
    // minimum before the size is fixed.
    const QSize frame = size() - PanelMain()->size();
    const QSize wanted = picture + frame;
    setMinimumSize(0, 0);
    resize(wanted);
    setFixedSize(wanted);
    // The frame is laid out again so the panels follow the new fixed size.
    LayoutFrame();

    PaintBoxMain()->SetOnPaint([this](QPainter &painter) { DrawMiniMap(painter); });
    PaintBoxMain()->installEventFilter(this);
}

void TMiniMapForm::DrawMiniMap(QPainter &painter)
{
    const QImage &thumbnail = m_view.Thumbnail();
    if (!thumbnail.isNull())
        painter.drawImage(PaintBoxMain()->rect(), thumbnail);
    const TGisProject *project = m_view.Project();
    if (!project || thumbnail.isNull())
        return;
    const int tw = thumbnail.width();
    const int th = thumbnail.height();
    // The box is computed in thumbnail pixels, not paint-box pixels. The two coincide because of
    // the fixed size set in the constructor.
    const std::optional<TPixelBox> box =
        MiniMapViewBox(project->Extent(), m_view.ViewOrigin(), m_view.ViewFarCorner(), tw, th);
    if (!box)
        return;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 0, 0), 1, Qt::SolidLine));
    // The width and height are reduced by one so the 1-pixel outline runs from Left to Right - 1
    // and from Top to Bottom - 1.
    painter.drawRect(QRect(box->Left, box->Top, box->Right - box->Left - 1, box->Bottom - box->Top - 1));
    painter.setPen(QPen(QColor(255, 0, 0), 1, Qt::DotLine));
    const int cx = box->Left + (box->Right - box->Left) / 2;
    const int cy = box->Top + (box->Bottom - box->Top) / 2;
    // The dotted lines run from the middle of each side of the frame to the thumbnail's edge,
    // marking the view's centre across the whole picture.
    painter.drawLine(cx, box->Top, cx, 0);
    painter.drawLine(cx, box->Bottom, cx, th);
    painter.drawLine(box->Left, cy, 0, cy);
    painter.drawLine(box->Right, cy, tw, cy);
    painter.restore();
}

void TMiniMapForm::PaintBox_MainMouseDown(Qt::MouseButton button, QPoint pos)
{
    if (button != Qt::LeftButton || !m_view.Project())
        return;
    const QWidget *box = PaintBoxMain();
    m_view.SetCenter(
        MiniMapClickPoint(m_view.LoadInfo().BaseRect, pos.x(), pos.y(), box->width(), box->height()));
    // SetCenter alone may not paint while the project is busy. RedrawMap also refreshes the saved
    // view text.
    m_view.RedrawMap();
}

bool TMiniMapForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == PaintBoxMain() && event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        PaintBox_MainMouseDown(mouse->button(), mouse->position().toPoint());
        // Presses on the paint box are consumed here, and every other event goes to the base form.
        return true;
    }
    return TStdGisForm::eventFilter(watched, event);
}
