#pragma once

#include "map/GisGeometry.h"
#include "view/MapOverlays.h"
#include "view/MapViewLogic.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QStringList>

#include <functional>
#include <vector>

class TMapView;

// One enterprise logo on the map: a picture near the enterprise, tied to it by a leader line.
struct TGisLogo
{
    QImage Picture;     // its own picture; null when it is a tile of the atlas
    TGisPoint Position; // map point of the picture's top-left corner
    TGisPoint Anchor;   // the enterprise's location, where the leader line ends
    qint32 LogoCode = 0;
    TPixelBox TileRect; // the tile in the atlas; zero for a logo with its own picture
};

// The logos of the logo table, drawn at 1:10000 and larger, dragged by the mouse within
// MaxDistance of their enterprises. The table is read at the first drawing at such a scale (and at
// every one while it gave no logos), unless the setting "NOTLOADLOGOS" is "1". Each position comes
// from the setting "L<code>", else from the built-in placement list, else it is the location
// itself; every position is written back to "L<code>" when the collection goes.
class TGisLogos : public TMapLogoOverlay
{
public:
    static constexpr double LargestScale = 10000; // drawn at this scale denominator and below
    static constexpr double MaxDistance = 200;    // map units between a dragged logo and its anchor

    // Copies the logo table into the array; false when there is none.
    using TRecordReader = std::function<bool(QByteArray &record)>;

    TGisLogos(TMapView &view, TRecordReader readRecord);
    ~TGisLogos() override;
    TGisLogos(const TGisLogos &) = delete;
    TGisLogos &operator=(const TGisLogos &) = delete;

    // The built-in placements: lines of "L<code>=" and a view record text.
    void SetBuiltInPlacements(const QStringList &lines) { m_builtInPlacements = lines; }

    // Reads the logo table and adds its logos; damage ends the reading, the logos before it stay.
    void LoadLogos();
    // Appends a logo at the location, then places it; returns its index.
    int AddLogo(const QImage &picture, const TGisPoint &location, qint32 code);
    const TGisLogo *GetLogo(int i) const;
    int Count() const { return static_cast<int>(m_logos.size()); }
    const QImage &Atlas() const { return m_atlas; }

    // Paint-box rectangle of the picture; a tile shows without its last column and row.
    QRect LogoRect(const TGisLogo &logo) const;
    // The first logo whose rectangle holds the pixel, or -1.
    int LogoAt(QPoint pixel) const;
    // Moves the logo by the map distance between the pixels, unless that takes it further than
    // MaxDistance from its anchor; repaints the map.
    void MoveLogoBy(QPoint from, QPoint to, int index) override;
    // Writes every position to its setting; a setting that cannot be written is skipped.
    void SavePositions() const;

    void Paint(QPainter &painter, const TGisViewport &viewport) override;
    // A logo that is not drawn (hidden, or the scale too small) takes no clicks.
    int ItemAt(QPoint pixel) const override;

private:
    QRect LogoRect(const TGisLogo &logo, const TGisViewport &viewport) const;
    QString BuiltInPlacement(const QString &key) const;

    TMapView &m_view;
    TRecordReader m_readRecord;
    QStringList m_builtInPlacements;
    std::vector<TGisLogo> m_logos;
    QImage m_atlas;
};
