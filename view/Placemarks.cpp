/*
 * TGisSigns keeps the placemarks together with a parallel list of the lines they were read from.
 * The constructor fills both, the given lines first and then the file. SaveSigns writes the list
 * back, reusing a read line until PutSign changes what that placemark says. Painting stores each
 * icon's screen rectangle, and SignAt hit-tests those rectangles, so clicks answer to the last
 * paint. TGisMarks places one mark per result row at the middle of the row object's bounds, paints
 * each with one of two pictures, and fits the view over them.
 */
#include "view/Placemarks.h"

#include "base/Settings.h"
#include "map/GisObject.h"
#include "map/GisProject.h"
#include "map/GisViewport.h"
#include "view/GisNotes.h"
#include "view/GisNotesFile.h"
#include "view/MapView.h"

#include <QFile>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>

// --- TGisSigns ---

TGisSigns::TGisSigns(TMapView *view, const QString &fileName, const forms::ImageList &icons,
                     const QStringList &builtInLines)
    : m_view(view), m_fileName(fileName), m_icons(icons)
{
    // The given lines take the low indexes, so SignAt finds them first where icons overlap.
    LoadSignLines(builtInLines);
    LoadSignFile();
}

TGisSigns::~TGisSigns()
{
    try {
        SaveIfAsked();
    } catch (const std::exception &) {
        // A settings file that cannot be read at the end leaves the placemark file as it is.
    }
}

bool TGisSigns::LoadSignFile()
{
    const std::optional<QByteArray> bytes = ReadUserFile(m_fileName);
    if (!bytes) {
        // Once m_loaded is false, SaveSigns returns Failed without writing whenever there are
        // placemarks. A file that gave no bytes is thus not replaced by the given lines alone.
        m_loaded = false;
        return false;
    }
    QStringList lines;
    std::vector<MapSignRec> signs = ParseSignsFile(*bytes, &lines);
    // The parser adds one read line per placemark, which keeps m_readLines index-aligned with
    // m_signs. SaveSigns and PutSign both rely on that alignment.
    m_signs.insert(m_signs.end(), signs.begin(), signs.end());
    m_readLines.append(lines);
    return true;
}

void TGisSigns::LoadSignLines(const QStringList &lines)
{
    QStringList read;
    std::vector<MapSignRec> signs = ParseSignLines(lines, &read);
    m_signs.insert(m_signs.end(), signs.begin(), signs.end());
    m_readLines.append(read);
}

TGisSigns::TSaveResult TGisSigns::SaveSigns()
{
    // With no placemarks nothing is written and the file keeps its contents, yet the result is
    // Written.
    if (m_signs.empty())
        return TSaveResult::Written;
    if (!m_loaded)
        return TSaveResult::Failed;
    QStringList lines;
    for (std::size_t i = 0; i < m_signs.size(); ++i) {
        const QString &read = m_readLines[static_cast<qsizetype>(i)];
        // An empty read line means the placemark has changed, so its line is rebuilt by SignLine.
        lines.append(read.isEmpty() ? SignLine(m_signs[i]) : read);
    }
    // QSaveFile replaces the file only on commit, so a failed open or write leaves the old file in
    // place.
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        return TSaveResult::Failed;
    file.write(SignsFileBytes(lines));
    return file.commit() ? TSaveResult::Written : TSaveResult::Failed;
}

TGisSigns::TSaveResult TGisSigns::SaveIfAsked()
{
    if (m_saved)
        return TSaveResult::NotAsked;
    // The flag is set before the setting is read. A call that was not asked, or that throws,
    // therefore still uses up the single save, and later calls such as the destructor's do
    // nothing.
    m_saved = true;
    if (!ReadFlagSetting(SettingKey::SaveSigns))
        return TSaveResult::NotAsked;
    return SaveSigns();
}

MapSignRec TGisSigns::GetSign(int i) const
{
    if (i < 0 || i >= SignCount())
        return MapSignRec{};
    return m_signs[static_cast<std::size_t>(i)];
}

void TGisSigns::PutSign(int i, const MapSignRec &sign)
{
    if (i < 0 || i >= SignCount())
        return;
    MapSignRec &own = m_signs[static_cast<std::size_t>(i)];
    // The line as it was read stays the placemark's line while what it says is the same.
    if (own.SignKind != sign.SignKind || own.SignText != sign.SignText || own.Code != sign.Code)
        m_readLines[i].clear();
    own = sign;
}

void TGisSigns::SyncSign(int i)
{
    if (i < 0 || i >= SignCount())
        return;
    MapSignRec &sign = m_signs[static_cast<std::size_t>(i)];
    // A zero K[2] makes the code be rebuilt from Position. If the position is out of
    // EncodeViewRec's range, the code stays as it was.
    if (sign.Code.K[2] == 0) {
        try {
            sign.Code = EncodeViewRec(sign.Position, 0);
        } catch (const TViewRecRangeError &) {
        }
    }
    // A zero X means the position has not been decoded yet. A stored point (1000, 2000) becomes
    // (21976, 8532) once the offsets 20976 and 6532 are added.
    if (sign.Position.X == 0) {
        const TGisPoint stored = DecodeViewRec(sign.Code);
        sign.Position = MakePoint(stored.X + StoredOffsetX, stored.Y + StoredOffsetY);
    }
}

int TGisSigns::SignAt(QPoint pixel) const
{
    for (int i = 0; i < SignCount(); ++i)
        if (m_signs[static_cast<std::size_t>(i)].ScreenRect.contains(pixel))
            return i;
    return -1;
}

void TGisSigns::Paint(QPainter &painter, const TGisViewport &viewport)
{
    if (!m_view || !m_view->Project())
        return;
    // Above MaxShownScale the loop still runs to clear every rectangle, so hidden icons cannot be
    // clicked.
    const bool shown = viewport.Scale() <= MaxShownScale;
    const QSize box = m_view->PaintBoxMain()->size();
    const int w = m_icons.Width();
    const int h = m_icons.Height();
    for (int i = 0; i < SignCount(); ++i) {
        MapSignRec &sign = m_signs[static_cast<std::size_t>(i)];
        // Placemarks not drawn now cannot be clicked.
        sign.ScreenRect = QRect();
        if (!shown)
            continue;
        SyncSign(i);
        const QPoint p = viewport.MapToScreen(sign.Position);
        // Only the icon's centre is tested against the paint box, so an icon whose centre lies
        // outside is not drawn even if part of it would show.
        if (p.x() < 0 || p.y() < 0 || p.x() >= box.width() || p.y() >= box.height())
            continue;
        // The icon is centred on the point: a 16 x 16 icon at (100, 50) gets the rectangle (92,
        // 42, 16, 16).
        sign.ScreenRect = QRect(p.x() - w / 2, p.y() - h / 2, w, h);
        m_icons.Draw(painter, sign.ScreenRect.left(), sign.ScreenRect.top(), sign.SignKind);
    }
}

void TGisSigns::ShowSignNote(int index)
{
    if (!m_view || !m_view->Project())
        return;
    // The placemarks are unhidden and the map is redrawn even for a bad index or an empty text.
    m_view->SetSignsHidden(false);
    if (index >= 0 && index < SignCount()) {
        const QString &text = m_signs[static_cast<std::size_t>(index)].SignText;
        if (auto *notes = dynamic_cast<TGisNotes *>(m_view->Notes()); notes && !text.isEmpty()) {
            // The note goes where the mouse was last, and only when the notes overlay is a
            // TGisNotes.
            notes->AddTemporaryNote(m_view->LastMousePos(), text);
            m_view->SetNotesHidden(false);
        }
    }
    m_view->RedrawMap();
}

// --- TGisMarks ---

TGisMarks::TGisMarks(TMapView *view, const QImage &picture) : m_view(view)
{
    // Slot 0 stays a null image until SetMarkPicture fills it. New marks use slot 1 by default.
    m_pictures[1] = picture;
}

void TGisMarks::FillMarks(const std::vector<std::pair<int, int>> &rows)
{
    // Each showing replaces the previous marks rather than adding to them.
    ClearMarks();
    const TGisProject *project = m_view ? m_view->Project() : nullptr;
    for (const auto &[objCode, predCode] : rows) {
        TGisMark mark;
        mark.ObjCode = objCode;
        mark.PredCode = predCode;
        if (project) {
            // Without a project or a matching object, Position stays zero. The mark is still kept,
            // so mark indexes follow the rows, but bounds, painting and hit-testing skip it.
            if (const TGisObject *object = project->GetObject(project->IndexOfObjectCode(objCode)))
                mark.Position = Midpoint(object->Bounds().TopLeft, object->Bounds().BottomRight);
        }
        m_marks.push_back(mark);
    }
}

TGisRect TGisMarks::MarksBounds() const
{
    TGisRect bounds{};
    bool first = true;
    for (const TGisMark &mark : m_marks) {
        if (IsZeroPoint(mark.Position))
            continue;
        // The first mark with a position seeds the box, so the zero point never widens it.
        if (first) {
            bounds = TGisRect{mark.Position, mark.Position};
            first = false;
        } else {
            bounds = ExtendRect(bounds, mark.Position);
        }
    }
    return bounds;
}

QRect TGisMarks::RectAt(const TGisMark &mark, const TGisViewport &viewport) const
{
    // Masking keeps any index within the two slots; for example, 3 selects slot 1.
    const QImage &picture = m_pictures[mark.PictureIndex & 1];
    const QPoint p = viewport.MapToScreen(mark.Position);
    return QRect(p.x() - picture.width() / 2, p.y() - picture.height() / 2, picture.width(),
                 picture.height());
}

QRect TGisMarks::MarkRect(int i)
{
    if (i < 0 || i >= MarkCount() || !m_view || !m_view->Project())
        return QRect();
    TGisMark &mark = m_marks[static_cast<std::size_t>(i)];
    // Refreshes the stored rectangle for the current viewport before returning it.
    mark.ScreenRect = RectAt(mark, m_view->Viewport());
    return mark.ScreenRect;
}

int TGisMarks::MarkAt(QPoint pixel) const
{
    if (!m_view || !m_view->Project())
        return -1;
    for (int i = 0; i < MarkCount(); ++i) {
        const TGisMark &mark = m_marks[static_cast<std::size_t>(i)];
        // A row whose object is not on the map has no mark to click.
        if (!IsZeroPoint(mark.Position) && RectAt(mark, m_view->Viewport()).contains(pixel))
            return i;
    }
    return -1;
}

void TGisMarks::SetMarkPicture(int slot, const QImage &picture)
{
    // Out-of-range slots are clamped: 5 becomes 1 and -2 becomes 0.
    m_pictures[static_cast<std::size_t>(std::clamp(slot, 0, 1))] = picture;
}

const QImage &TGisMarks::MarkPicture(int slot)
{
    return m_pictures[static_cast<std::size_t>(std::clamp(slot, 0, 1))];
}

void TGisMarks::Paint(QPainter &painter, const TGisViewport &viewport)
{
    if (!m_view || !m_view->Project())
        return;
    const QRect view(QPoint(0, 0), viewport.Size());
    for (TGisMark &mark : m_marks) {
        if (IsZeroPoint(mark.Position))
            continue;
        mark.ScreenRect = RectAt(mark, viewport);
        // A mark that only partly overlaps the view is drawn as well.
        if (!mark.ScreenRect.isEmpty() && mark.ScreenRect.intersects(view))
            painter.drawImage(mark.ScreenRect, m_pictures[mark.PictureIndex & 1]);
    }
}

void TGisMarks::ShowMarksOnMap(const std::vector<std::pair<int, int>> &rows)
{
    if (!m_view || !m_view->Project())
        return;
    try {
        FillMarks(rows);
        const TGisRect bounds = MarksBounds();
        // No mark has a position, so the view stays where it is and only the redraw clears the old
        // marks.
        if (IsZeroRect(bounds)) {
            m_view->RedrawMap();
            return;
        }
        if (PointsEqual(bounds.TopLeft, bounds.BottomRight)) {
            // All marks share one point: the view is centred there and the zoom is kept.
            m_view->SetCenter(bounds.TopLeft);
            m_view->RedrawMap();
            return;
        }
        const QPoint s1 = m_view->MapToScreen(bounds.TopLeft);
        const QPoint s2 = m_view->MapToScreen(bounds.BottomRight);
        // With corners (100, 200) and (600, 450) on screen, dx is 100 and dy is 50. ZoomToBox then
        // gets (0, 150, 700, 500).
        const int dx = (s2.x() - s1.x()) / 5;
        const int dy = (s2.y() - s1.y()) / 5;
        m_view->ZoomToBox(TPixelBox{s1.x() - dx, s1.y() - dy, s2.x() + dx, s2.y() + dy});
    } catch (const std::exception &) {
        // Showing the results on the map never stops the program.
    }
}
