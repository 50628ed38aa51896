/*
 * Runs the map's logo overlay. Logos come from a record fetched through the supplied reader. Each
 * logo's position is set when it is added, from a saved or built-in placement text. Paint draws
 * each logo with a red leader line back to its anchor, and LogoAt and ItemAt find the logo under a
 * pixel. Paint loads the table only while the list is empty and the no-load flag is off, and the
 * destructor writes every position back through SavePositions. A logo shows either its own picture
 * or a tile of the shared atlas, and LogoRect sizes both kinds for drawing and hit tests alike.
 */
#include "view/GisLogos.h"

#include "base/Settings.h"
#include "view/LogoTable.h"
#include "view/MapView.h"
#include "view/ViewRec.h"

#include <QPainter>

#include <cmath>
#include <exception>

namespace {

const QColor LogoRed(255, 0, 0);

} // namespace

TGisLogos::TGisLogos(TMapView &view, TRecordReader readRecord)
    : m_view(view), m_readRecord(std::move(readRecord))
{}

TGisLogos::~TGisLogos()
{
    // Positions dragged during the session are kept without any explicit save call; the view must
    // still be alive here, since SavePositions reads its scale.
    SavePositions();
}

void TGisLogos::LoadLogos()
{
    QByteArray record;
    try {
        // A missing reader, a false return or a thrown exception leaves m_logos unchanged, so
        // while it is still empty the next Paint asks again.
        if (!m_readRecord || !m_readRecord(record))
            return;
    } catch (const std::exception &) {
        // Logos are an extra: a table that cannot be read shows none, and is asked for again.
        return;
    }
    TLogoTable table = DecodeLogoTable(record);
    for (TLogoTableEntry &entry : table.Entries) {
        const int index = AddLogo(entry.Picture, entry.Location, entry.Code);
        // AddLogo returns the index of the logo it just appended, and it does not take the tile,
        // so the tile is copied in here.
        m_logos[static_cast<std::size_t>(index)].TileRect = entry.Tile;
    }
    // Only layout 1 brings an atlas; with any other layout m_atlas keeps whatever it held, and
    // tile logos draw from that.
    if (table.Layout == 1)
        m_atlas = std::move(table.Atlas);
}

int TGisLogos::AddLogo(const QImage &picture, const TGisPoint &location, qint32 code)
{
    TGisLogo logo;
    logo.Picture = picture;
    logo.LogoCode = code;
    logo.Position = location;
    logo.Anchor = location;
    const QString key = SettingKey::Logo(code);
    // A saved setting wins over the built-in list; when both are empty the logo stays exactly at
    // its location.
    QString placement = ReadSetting(key);
    if (placement.isEmpty())
        placement = BuiltInPlacement(key);
    if (!placement.isEmpty())
        logo.Position = DecodeViewRec(ParseViewRecText(placement));
    m_logos.push_back(std::move(logo));
    return Count() - 1;
}

QString TGisLogos::BuiltInPlacement(const QString &key) const
{
    for (const QString &line : m_builtInPlacements) {
        // Only the text before the first '=' is compared, without regard to case; a line with no
        // '=' (-1) or starting with '=' (0) is skipped. For example, "L7=abc" with key "l7" gives
        // "abc".
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0 && line.left(equals).compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1);
    }
    return QString();
}

const TGisLogo *TGisLogos::GetLogo(int i) const
{
    if (i < 0 || i >= Count())
        return nullptr;
    return &m_logos[static_cast<std::size_t>(i)];
}

QRect TGisLogos::LogoRect(const TGisLogo &logo) const
{
    return LogoRect(logo, m_view.Viewport());
}

QRect TGisLogos::LogoRect(const TGisLogo &logo, const TGisViewport &viewport) const
{
    const QPoint topLeft = viewport.MapToScreen(logo.Position);
    if (!logo.Picture.isNull())
        return QRect(topLeft, logo.Picture.size());
    // A tile's size is Right - Left by Bottom - Top, so tile {0, 0, 10, 8} gives a 10 x 8
    // rectangle at the screen point of Position.
    return QRect(topLeft.x(), topLeft.y(), logo.TileRect.Right - logo.TileRect.Left,
                 logo.TileRect.Bottom - logo.TileRect.Top);
}

int TGisLogos::LogoAt(QPoint pixel) const
{
    for (int i = 0; i < Count(); ++i) {
        // A tile of width or height 0 or 1 shows nothing and holds no pixel.
        const QRect r = LogoRect(m_logos[static_cast<std::size_t>(i)]);
        // The logos are scanned in the order they were added, so where rectangles overlap, the
        // earliest logo takes the click.
        if (!r.isEmpty() && r.contains(pixel))
            return i;
    }
    return -1;
}

int TGisLogos::ItemAt(QPoint pixel) const
{
    // These are the same gates as in Paint, plus the view's hide switch, so only drawn logos can
    // be picked.
    if (m_view.LogosHidden() || !m_view.Project() || m_view.Scale() > LargestScale)
        return -1;
    return LogoAt(pixel);
}

void TGisLogos::MoveLogoBy(QPoint from, QPoint to, int index)
{
    if (index < 0 || index >= Count() || !m_view.Project() || from == to)
        return;
    TGisLogo &logo = m_logos[static_cast<std::size_t>(index)];
    const TGisPoint a = m_view.ScreenToMap(from.x(), from.y());
    const TGisPoint b = m_view.ScreenToMap(to.x(), to.y());
    // The logo shifts by the map difference between the two pixels. A step that would end beyond
    // MaxDistance from the anchor is dropped whole, not cut short.
    const TGisPoint moved = MakePoint(logo.Position.X - a.X + b.X, logo.Position.Y - a.Y + b.Y);
    if (Distance(moved, logo.Anchor) > MaxDistance)
        return;
    logo.Position = moved;
    m_view.RedrawMap();
}

void TGisLogos::SavePositions() const
{
    // The scale is truncated toward zero before it is stored, for example 2500.7 becomes 2500.
    const auto scale = static_cast<qint32>(std::trunc(m_view.Scale()));
    for (const TGisLogo &logo : m_logos) {
        try {
            WriteSetting(SettingKey::Logo(logo.LogoCode), ViewRecText(EncodeViewRec(logo.Position, scale)));
        } catch (const std::exception &) {
            // The other logos still get their places written.
        }
    }
}

void TGisLogos::Paint(QPainter &painter, const TGisViewport &viewport)
{
    if (!m_view.Project() || viewport.Scale() > LargestScale)
        return;
    if (m_logos.empty() && !ReadFlagSetting(SettingKey::NotLoadLogos))
        LoadLogos();
    const QRect view(QPoint(0, 0), viewport.Size());
    for (const TGisLogo &logo : m_logos) {
        const QRect r = LogoRect(logo, viewport);
        if (!r.intersects(view))
            continue;
        // The line first, so that it seems to come out of the picture.
        painter.setPen(QPen(LogoRed, 2, Qt::SolidLine));
        // This is the integer centre of r: left 10 and width 5 give (20 + 5) / 2 = 12.
        const QPoint centre((2 * r.left() + r.width()) / 2, (2 * r.top() + r.height()) / 2);
        painter.drawLine(centre, viewport.MapToScreen(logo.Anchor));
        if (!logo.Picture.isNull())
            painter.drawImage(r.topLeft(), logo.Picture);
        else
            painter.drawImage(r.topLeft(), m_atlas,
                              QRect(logo.TileRect.Left, logo.TileRect.Top, r.width(), r.height()));
        painter.setPen(QPen(LogoRed, 1));
        painter.setBrush(Qt::NoBrush);
        // The rectangle is shrunk by one pixel so that the frame lies on r's own last column and
        // row.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
}
