/*
 * Manages map notes: text boxes tied to a map anchor, laid out in screen pixels through the
 * viewport and drawn with caption buttons and a wedge pointing at the anchor. TGisNotes owns the
 * notes in drawing order, so the last is drawn on top and hit-tested first. It reads them from the
 * user file when it is built and writes them back from its destructor only when the set of lasting
 * notes has changed. Each note keeps an encoded view record beside its anchor; notes read from the
 * file start with a zero anchor and get it back from that record in SyncCode during Paint.
 * Temporary notes carry an expiry time and are removed by a single-shot timer or at painting.
 */
#include "view/GisNotes.h"

#include "base/TextRoutines.h"
#include "map/GisViewport.h"
#include "view/GisNotesFile.h"
#include "view/MapView.h"
#include "view/NoteEditForm.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPolygon>
#include <QSaveFile>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

const QColor kNoteGrey(101, 101, 101); // the colour value 6645093
constexpr int kMinTextHeight = 15;
// The part of a text that is measured and drawn: far more than the tallest box shows.
constexpr qsizetype kDrawnTextLimit = 8192;

TRect PartBox(int left, int top, int right, int bottom)
{
    return TRect{left, top, right, bottom};
}

bool Contains(const TRect &rect, QPoint p)
{
    // The test is half-open, with the right column and bottom row outside, so box {0, 0, 10, 10}
    // holds x and y from 0 to 9.
    return p.x() >= rect.left && p.x() < rect.right && p.y() >= rect.top && p.y() < rect.bottom;
}

// The outline of a rectangle as the drawing routines take it: columns left .. right - 1.
QRect Outline(const TRect &rect)
{
    return QRect(rect.left, rect.top, rect.right - rect.left - 1, rect.bottom - rect.top - 1);
}

QString NormalizedNoteText(const QString &text)
{
    // Used only by FindNoteByText, so texts that differ only in spacing, as far as NormalizeSpaces
    // evens them out, count as equal.
    return NormalizeSpaces(text).trimmed();
}

// The text area's width follows from the box's width alone: L + 15 .. R - 15.
int TextAreaWidth(int boxWidth)
{
    // The 1 comes from the box's inclusive right edge: a box 200 wide gives a text area 169 wide.
    return boxWidth - 1 - 30;
}

// The map point in the middle of a pixel: drawn again it falls on that pixel, where a corner may
// come back a pixel off.
TGisPoint PixelCentre(const TGisViewport &viewport, QPoint pixel)
{
    // The point is halfway between the map points of the pixel's corner and of the next pixel's
    // corner.
    return Midpoint(viewport.ScreenToMap(pixel.x(), pixel.y()),
                    viewport.ScreenToMap(pixel.x() + 1, pixel.y() + 1));
}

bool SameRecord(const TNoteFileRecord &a, const TNoteFileRecord &b)
{
    // Only the code's K and the lines take part, so SaveNotes sees no change when other record
    // fields differ.
    return a.Code.K == b.Code.K && a.Lines == b.Lines;
}

bool RecordLess(const TNoteFileRecord &a, const TNoteFileRecord &b)
{
    // This order agrees with SameRecord, so two sorted sequences can be compared element by
    // element.
    if (a.Code.K != b.Code.K)
        return a.Code.K < b.Code.K;
    return a.Lines < b.Lines;
}

} // namespace

// --- TGisNote ---

TGisNote::TGisNote(TGisNotes *owner, int offsetX, int offsetY, const TGisPoint &anchor,
                   const QStringList &lines)
    : m_owner(owner), m_anchor(anchor), m_offsetX(offsetX), m_offsetY(offsetY)
{
    // An offset of (0, 0) is taken as unset, so a note cannot be given exactly that offset.
    if (m_offsetX == 0 && m_offsetY == 0) {
        m_offsetX = DefaultOffsetX;
        m_offsetY = DefaultOffsetY;
    }
    // An empty list keeps the default m_lines.
    if (!lines.isEmpty())
        m_lines = lines;
    // This computes m_height and lays out the parts; it works without an owner, using a default
    // font and a screen height of 768.
    TextChanged();
}

void TGisNote::SetAnchor(const TGisPoint &point)
{
    // An unchanged anchor skips both re-encoding and layout.
    if (PointsEqual(point, m_anchor))
        return;
    m_anchor = point;
    // The stored record follows the anchor; a point too far out for it keeps the former record.
    if (!IsZeroPoint(point)) {
        try {
            m_code = EncodeViewRec(point, 0);
        } catch (const TViewRecRangeError &) {
        }
    }
    Layout();
}

void TGisNote::SetLines(const QStringList &lines)
{
    m_lines = lines;
    TextChanged();
}

void TGisNote::Layout()
{
    // The parts are cleared first, so without a viewport every part rectangle is empty and hit
    // tests miss this note.
    m_rects.fill(TRect{});
    m_wedge.fill(QPoint());
    const TGisViewport *viewport = m_owner ? m_owner->Viewport() : nullptr;
    if (!viewport)
        return;
    const QPoint p = viewport->MapToScreen(m_anchor);
    // In 64 bits: an anchor far off the map gives pixels at the ends of the 32-bit range.
    const auto clampInt = [](qint64 v) {
        return static_cast<int>(std::clamp<qint64>(v, INT_MIN / 2, INT_MAX / 2));
    };
    const int l = clampInt(qint64(p.x()) + m_offsetX);
    const int t = clampInt(qint64(p.y()) + m_offsetY);
    // The right and bottom edges are inclusive: l = 100 with width 200 gives r = 299.
    const int r = clampInt(qint64(l) + m_width - 1);
    const int b = clampInt(qint64(t) + m_height - 1);
    const auto set = [this](TMapNotePart part, const TRect &rect) {
        m_rects[static_cast<std::size_t>(part)] = rect;
    };
    set(TMapNotePart::HideButton, PartBox(r - 30, t + 2, r - 23, t + 10));
    set(TMapNotePart::PlainButton, PartBox(r - 20, t + 2, r - 13, t + 10));
    set(TMapNotePart::DeleteButton, PartBox(r - 10, t + 2, r - 3, t + 10));
    set(TMapNotePart::ButtonTab, PartBox(r - 45, t, r, t + 11));
    set(TMapNotePart::Text, PartBox(l + 15, t + 12, r - 15, b));
    set(TMapNotePart::Caption, PartBox(l, t, r, t + 11));
    const TRect box = PartBox(l, t, r, b);
    set(TMapNotePart::Box, box);
    const QPoint anchor(clampInt(p.x()), clampInt(p.y()));
    m_wedge[0] = anchor;
    // If the anchor lies inside the box, all three corners coincide and no wedge shows.
    if (Contains(box, anchor)) {
        m_wedge[1] = anchor;
        m_wedge[2] = anchor;
    } else {
        // Otherwise the wedge runs from the anchor to a 20-pixel stretch on the row above the
        // bottom edge, starting at the anchor's x.
        m_wedge[1] = QPoint(anchor.x(), b - 1);
        m_wedge[2] = QPoint(anchor.x() + 20, b - 1);
    }
}

void TGisNote::SyncCode()
{
    // A zero K[2] is taken as no record yet, so one is encoded from the anchor; if that fails, the
    // record is kept.
    if (m_code.K[2] == 0) {
        try {
            m_code = EncodeViewRec(m_anchor, 0);
        } catch (const TViewRecRangeError &) {
        }
    }
    // A zero X is taken as an unknown anchor, as for notes read from the file, and the anchor is
    // rebuilt from the record.
    if (m_anchor.X == 0) {
        // Decoding does not change the record: the note keeps the numbers it was read with.
        const TViewRec code = m_code;
        SetAnchor(DecodeViewRec(code));
        m_code = code;
    }
}

void TGisNote::TextChanged()
{
    Layout();
    QString text = Text();
    // An empty text is measured as a single space, so the box still gets one line's height.
    if (text.isEmpty())
        text = QStringLiteral(" ");
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter measure(&scratch);
    measure.setFont(m_owner ? m_owner->Font() : QFont());
    const TRect area{0, 0, TextAreaWidth(m_width), 1};
    // The text is measured on a 1 x 1 scratch image, not drawn, and the returned height becomes
    // the text height, with the same character limit that Draw uses.
    int h = DrawWrappedText(&measure, area, text.left(kDrawnTextLimit), true);
    const int screenHeight = m_owner ? m_owner->ScreenHeight() : 768;
    // The height is at least 15 and at most a third of the screen height, but never under 15. With
    // a 768-pixel screen the cap is 256, so a text 400 high gives a box 268 high.
    h = std::min(std::max(h, kMinTextHeight), std::max(kMinTextHeight, screenHeight / 3));
    const int old = m_height;
    m_height = h + 12;
    // The top moves up by as much as the box grows, so the bottom edge and the wedge stay put.
    // Going from 27 to 50 high takes 23 off m_offsetY.
    m_offsetY += old - m_height;
    Layout();
}

void TGisNote::Draw(QPainter &painter) const
{
    if (!Visible || !m_owner || !m_owner->Viewport())
        return;
    const TRect box = PartRect(TMapNotePart::Box);
    // In simple mode only the icon is drawn, centred on the anchor pixel, and the box is skipped.
    if (m_owner->SimpleMode()) {
        const QImage &icon = m_owner->Icon();
        const QRect target(m_wedge[0].x() - icon.width() / 2, m_wedge[0].y() - icon.height() / 2,
                           icon.width(), icon.height());
        const QRect view(QPoint(0, 0), m_owner->Viewport()->Size());
        if (!target.isEmpty() && target.intersects(view))
            painter.drawImage(target, icon);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(kNoteGrey, 1, Qt::SolidLine));
    painter.setBrush(Qt::white);
    // 1. The box.
    painter.drawRoundedRect(Outline(box), 5, 5);
    // 2, 3. The wedge, covering the box's border where it joins it.
    painter.setPen(QPen(Qt::white, 1));
    painter.drawPolygon(QPolygon({m_wedge[0], m_wedge[1], m_wedge[2]}));
    painter.setPen(QPen(kNoteGrey, 1));
    painter.drawPolyline(QPolygon({m_wedge[1], m_wedge[0], m_wedge[2]}));
    // 4. The button tab: lines lightening towards its bottom-left slope.
    const TRect tab = PartRect(TMapNotePart::ButtonTab);
    const int h = tab.bottom - tab.top;
    // For the 11-pixel tab this gives five lines, starting from white adjusted by -33 at the
    // bottom and adjusted by +6 for each line higher up.
    TColor shade = AdjustColor(RgbColor(255, 255, 255), -3 * h);
    for (int k = 1; k <= h / 2; ++k) {
        painter.setPen(ToQColor(shade));
        painter.drawLine(tab.left + h - 1 - k, tab.bottom - k, tab.right - 2, tab.bottom - k);
        shade = AdjustColor(shade, 6);
    }
    painter.setPen(QPen(kNoteGrey, 1));
    painter.drawPolyline(QPolygon(
        {QPoint(tab.left, tab.top), QPoint(tab.left + h, tab.bottom), QPoint(tab.right - 1, tab.bottom)}));
    // 5, 6, 7. Hide, plain and close buttons.
    const TRect hide = PartRect(TMapNotePart::HideButton);
    painter.drawRect(Outline(hide));
    painter.drawLine(hide.left + 2, hide.bottom - 2, hide.right - 3, hide.bottom - 2);
    painter.drawRect(Outline(PartRect(TMapNotePart::PlainButton)));
    const TRect close = PartRect(TMapNotePart::DeleteButton);
    painter.drawRect(Outline(close));
    painter.drawLine(close.left, close.top, close.right - 1, close.bottom - 1);
    painter.drawLine(close.right - 1, close.top, close.left, close.bottom - 1);
    // 8. The text.
    painter.setPen(Qt::black);
    painter.setFont(m_owner->Font());
    // Carriage returns are turned into spaces for drawing only; the measuring in TextChanged uses
    // the text as it stands.
    const QString text = Text().left(kDrawnTextLimit).replace(u'\r', u' ');
    painter.save();
    const TRect area = PartRect(TMapNotePart::Text);
    // The clip keeps text that is taller than the capped height from spilling below the box; save
    // and restore drop the clip again.
    painter.setClipRect(area.toQRect());
    DrawWrappedText(&painter, area, text, false);
    painter.restore();
}

// --- TGisNotes ---

TGisNotes::TGisNotes(TMapView *view, const QString &fileName)
    : m_view(view), m_fileName(fileName), m_expiryTimer(std::make_unique<QTimer>())
{
    // Expiry times are read only through Clock, so it can be replaced.
    Clock = [] { return QDateTime::currentDateTimeUtc(); };
    m_font = QFont(QStringLiteral("Arial"));
    m_font.setPixelSize(11);
    // Set outright: a painter would otherwise take the weight of the paint box's font.
    m_font.setWeight(QFont::Normal);
    m_font.setItalic(false);
    m_expiryTimer->setSingleShot(true);
    // The timer is the connection's context, so the connection lasts only as long as the timer
    // this collection owns.
    QObject::connect(m_expiryTimer.get(), &QTimer::timeout, m_expiryTimer.get(), [this] { ExpireNotes(); });
    // Notes are read before any viewport may exist; their layout stays empty until Paint lays them
    // out.
    LoadNotes();
}

TGisNotes::~TGisNotes()
{
    // The save result is not looked at here.
    SaveNotes();
}

const TGisViewport *TGisNotes::Viewport() const
{
    return m_view && m_view->Project() ? &m_view->Viewport() : nullptr;
}

int TGisNotes::ScreenHeight() const
{
    // A positive m_screenHeight overrides the real screen height.
    if (m_screenHeight > 0)
        return m_screenHeight;
    const QScreen *screen = m_view ? m_view->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->size().height() : 768;
}

void TGisNotes::SetAllVisible(bool visible)
{
    for (const auto &note : m_notes)
        note->Visible = visible;
}

// --- File ---

bool TGisNotes::LoadNotes()
{
    // m_loaded records whether the file could be read, and SaveNotes depends on it; the notes read
    // are appended to m_notes, which is not cleared here.
    m_loaded = true;
    m_readRecords.clear();
    const std::optional<QByteArray> bytes = ReadUserFile(m_fileName);
    if (!bytes) {
        m_loaded = false;
        return false;
    }
    m_readRecords = ParseNotesFile(*bytes);
    for (const TNoteFileRecord &record : m_readRecords) {
        // The note gets a zero anchor and the default offset, and SyncCode later rebuilds the
        // anchor from the record.
        auto note = std::make_unique<TGisNote>(this, 0, 0, TGisPoint{}, record.Lines);
        note->SetCode(record.Code);
        m_notes.push_back(std::move(note));
    }
    return true;
}

std::vector<TNoteFileRecord> TGisNotes::LastingRecords() const
{
    std::vector<TNoteFileRecord> records;
    for (const auto &note : m_notes) {
        if (note->Temporary)
            continue;
        TViewRec code = note->Code();
        // A note with no record yet but a known anchor is given a freshly encoded record; if
        // encoding fails, the old record is kept.
        if (code.K[2] == 0 && !IsZeroPoint(note->Anchor())) {
            try {
                code = EncodeViewRec(note->Anchor(), 0);
            } catch (const TViewRecRangeError &) {
            }
        }
        records.push_back(TNoteFileRecord{code, note->Lines()});
    }
    return records;
}

TGisNotes::TSaveResult TGisNotes::SaveNotes()
{
    std::vector<TNoteFileRecord> records = LastingRecords();
    // The same notes in another order (the one under the pointer comes to the top) are no change:
    // the file stays as it was, lines that could not be read included.
    std::vector<TNoteFileRecord> now = records;
    std::vector<TNoteFileRecord> read = m_readRecords;
    std::sort(now.begin(), now.end(), RecordLess);
    std::sort(read.begin(), read.end(), RecordLess);
    // Sorted copies are compared so that only the set of notes counts, not their order.
    if (std::equal(now.begin(), now.end(), read.begin(), read.end(), SameRecord))
        return TSaveResult::Unchanged;
    // A file that could not be read is never replaced.
    if (!m_loaded)
        return TSaveResult::Failed;
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        return TSaveResult::Failed;
    // The write result is not checked; commit reports whether the file was replaced.
    file.write(NotesFileBytes(records));
    if (!file.commit())
        return TSaveResult::Failed;
    // What was written becomes the base that the next save compares against.
    m_readRecords = std::move(records);
    return TSaveResult::Written;
}

// --- The collection ---

TGisNote *TGisNotes::AddNote(const QStringList &lines, const TGisPoint &anchor, int offsetX, int offsetY)
{
    auto note = std::make_unique<TGisNote>(this, offsetX, offsetY, anchor, lines);
    // A zero anchor leaves the note without a record.
    if (!IsZeroPoint(anchor)) {
        try {
            note->SetCode(EncodeViewRec(anchor, 0));
        } catch (const TViewRecRangeError &) {
        }
    }
    m_notes.push_back(std::move(note));
    return m_notes.back().get();
}

TGisNote *TGisNotes::AddNoteAt(QPoint pixel, const QStringList &lines)
{
    const TGisViewport *viewport = Viewport();
    if (!viewport)
        return nullptr;
    return AddNote(lines, PixelCentre(*viewport, pixel), 0, 0);
}

TGisNote *TGisNotes::AddNoteText(QPoint pixel, const QString &text)
{
    if (!Viewport())
        return nullptr;
    // An empty text gives no lines, so the note keeps its default lines.
    return AddNoteAt(pixel, text.isEmpty() ? QStringList() : SplitFileLines(text));
}

TGisNote *TGisNotes::NoteAt(int i) const
{
    return i >= 0 && i < NoteCount() ? m_notes[static_cast<std::size_t>(i)].get() : nullptr;
}

int TGisNotes::IndexOfNote(const TGisNote *note) const
{
    for (int i = 0; i < NoteCount(); ++i)
        if (m_notes[static_cast<std::size_t>(i)].get() == note)
            return i;
    return -1;
}

int TGisNotes::FindNoteByText(const QString &text) const
{
    QString wanted = NormalizedNoteText(text);
    // A trailing '*' asks for a prefix match. The text is normalized before the '*' is removed, so
    // "Main *" looks for the prefix "Main " with its space.
    const bool prefix = wanted.endsWith(u'*');
    if (prefix)
        wanted.chop(1);
    for (int i = 0; i < NoteCount(); ++i) {
        const QString own = NormalizedNoteText(m_notes[static_cast<std::size_t>(i)]->Text());
        if (prefix ? own.startsWith(wanted) : own == wanted)
            return i;
    }
    return -1;
}

bool TGisNotes::DeleteNote(TGisNote *note)
{
    return DeleteNoteAt(IndexOfNote(note));
}

bool TGisNotes::DeleteNoteAt(int i)
{
    // An out-of-range index, including the -1 from IndexOfNote for an unknown note, deletes
    // nothing.
    if (!NoteAt(i))
        return false;
    m_notes.erase(m_notes.begin() + i);
    return true;
}

void TGisNotes::MoveNoteTo(TGisNote *note, int index)
{
    const int from = IndexOfNote(note);
    if (from < 0)
        return;
    // An index out of range moves the note to the end, where it is drawn on top.
    const int to = index < 0 || index >= NoteCount() ? NoteCount() - 1 : index;
    if (from == to)
        return;
    std::unique_ptr<TGisNote> moved = std::move(m_notes[static_cast<std::size_t>(from)]);
    m_notes.erase(m_notes.begin() + from);
    m_notes.insert(m_notes.begin() + to, std::move(moved));
}

std::pair<TGisNote *, TMapNotePart> TGisNotes::HitTestNotes(QPoint pixel) const
{
    const TGisViewport *viewport = Viewport();
    // The notes are searched from the top of the drawing order down. Within a note the parts are
    // tried in enum order, and the first that holds the pixel is reported.
    for (auto it = m_notes.rbegin(); it != m_notes.rend(); ++it) {
        const TGisNote &note = **it;
        // A hidden note is not there for the pointer: a click where it was reaches the map.
        if (!note.Visible)
            continue;
        for (int part = 0; part < TGisNote::PartCount; ++part) {
            const auto kind = static_cast<TMapNotePart>(part);
            if (kind == TMapNotePart::Wedge) {
                if (!viewport)
                    continue;
                // The wedge is tested in map coordinates, through its corners converted back by
                // the viewport.
                TGisPointArray triangle;
                for (const QPoint &corner : note.Wedge())
                    triangle.push_back(viewport->ScreenToMap(corner.x(), corner.y()));
                if (PointInPolygon(viewport->ScreenToMap(pixel.x(), pixel.y()), triangle))
                    return {it->get(), kind};
            } else if (Contains(note.PartRect(kind), pixel)) {
                return {it->get(), kind};
            }
        }
    }
    return {nullptr, TMapNotePart::None};
}

// --- Temporary notes ---

TGisNote *TGisNotes::AddTemporaryNote(QPoint pixel, const QString &text)
{
    TGisNote *note = AddNoteText(pixel, text);
    if (!note)
        return nullptr;
    note->Temporary = true;
    // A temporary note expires TemporaryLifeMs after the Clock time at which it was made.
    note->ExpiresAt = Clock().addMSecs(TemporaryLifeMs);
    ArmExpiryTimer();
    return note;
}

TGisNote *TGisNotes::ShowPlaceText(QPoint pixel, const QString &text)
{
    const TGisViewport *viewport = Viewport();
    if (!viewport)
        return nullptr;
    // When no note matches, the -1 from FindNoteByText gives a null note.
    TGisNote *note = NoteAt(FindNoteByText(text));
    if (!note) {
        note = AddTemporaryNote(pixel, text);
    } else {
        // A matching note is moved to the pixel, shown and raised rather than duplicated.
        note->SetAnchor(PixelCentre(*viewport, pixel));
        note->Visible = true;
        BringToFront(note);
    }
    if (m_view) {
        // The hover index is taken after BringToFront, which may have changed the note's index.
        m_view->SetHoveredNote(TMapNoteHover{IndexOfNote(note), TMapNotePart::None});
        m_view->SetNotesHidden(false);
    }
    return note;
}

bool TGisNotes::RemoveExpired()
{
    const QDateTime now = Clock();
    bool removed = false;
    // The loop runs backwards so that erasing does not skip the note after the one removed.
    for (int i = NoteCount() - 1; i >= 0; --i) {
        const TGisNote &note = *m_notes[static_cast<std::size_t>(i)];
        // A note whose ExpiresAt is invalid never expires; a valid one goes only once its time is
        // strictly past.
        if (note.ExpiresAt.isValid() && note.ExpiresAt < now) {
            m_notes.erase(m_notes.begin() + i);
            removed = true;
        }
    }
    // The indexes the view holds may now name other notes.
    if (removed && m_view)
        m_view->SetHoveredNote(TMapNoteHover{});
    return removed;
}

void TGisNotes::ExpireNotes()
{
    if (RemoveExpired())
        Redraw();
    ArmExpiryTimer();
}

void TGisNotes::ArmExpiryTimer()
{
    // The earliest valid expiry time among all the notes is sought.
    QDateTime next;
    for (const auto &note : m_notes)
        if (note->ExpiresAt.isValid() && (!next.isValid() || note->ExpiresAt < next))
            next = note->ExpiresAt;
    if (!next.isValid()) {
        m_expiryTimer->stop();
        return;
    }
    // A note goes once its time lies in the past: one millisecond after it.
    const qint64 wait = std::max<qint64>(0, Clock().msecsTo(next) + 1);
    // A note due in 500 ms gives a wait of 501 ms. The wait is capped at TemporaryLifeMs + 1, so a
    // time far ahead is checked again after that span.
    m_expiryTimer->start(static_cast<int>(std::min<qint64>(wait, TemporaryLifeMs + 1)));
}

void TGisNotes::Redraw()
{
    if (m_view)
        m_view->RedrawMap();
}

// --- Editing ---

bool TGisNotes::EditNote(TGisNote *note)
{
    if (IndexOfNote(note) < 0)
        return false;
    QWidget *parent = m_view ? m_view->window() : nullptr;
    TNoteEditForm form(parent);
    form.SetLines(note->Lines());
    if (m_view)
        form.PlaceNear(m_view->PaintBoxMain()->mapToGlobal(m_view->LastMousePos()));
    // The note is looked up again because it may be gone by the time the dialog returns, and then
    // its lines are not set.
    if (form.ShowModal() != TNoteEditForm::mrOk || IndexOfNote(note) < 0)
        return false;
    note->SetLines(form.Lines());
    return true;
}

// --- The map view's side ---

void TGisNotes::Paint(QPainter &painter, const TGisViewport &viewport)
{
    if (!Viewport())
        return;
    // Expired notes are dropped before layout, and the timer is set again for the notes that
    // remain.
    if (RemoveExpired())
        ArmExpiryTimer();
    for (const auto &note : m_notes)
        note->Layout();
    const QRect view(QPoint(0, 0), viewport.Size());
    for (const auto &note : m_notes) {
        // Each note's anchor and record are reconciled before its box is tested against the view.
        note->SyncCode();
        // A note wholly outside the view draws nothing; thousands of them cost only their layout.
        const TRect box = note->PartRect(TMapNotePart::Box);
        // The reach takes in the anchor pixel as well, so the drawing is not skipped while that
        // pixel is in view, even if the box is not; in simple mode every note is drawn, and Draw
        // itself skips an icon outside the view.
        const QRect reach = QRect(box.left, box.top, box.right - box.left + 1, box.bottom - box.top + 1)
                                .united(QRect(note->Wedge()[0], QSize(1, 1)));
        if (!m_simpleMode && !reach.intersects(view))
            continue;
        note->Draw(painter);
    }
}

TMapNoteHover TGisNotes::HoverNote(QPoint pixel)
{
    const auto [note, part] = HitTestNotes(pixel);
    // A miss gives index -1, since IndexOfNote of a null note returns -1.
    return TMapNoteHover{IndexOfNote(note), part};
}

bool TGisNotes::IsTemporary(int index) const
{
    const TGisNote *note = NoteAt(index);
    return note && note->Temporary;
}

void TGisNotes::HideNote(int index)
{
    if (TGisNote *note = NoteAt(index))
        note->Visible = false;
}

void TGisNotes::BringToTop(int index)
{
    BringToFront(NoteAt(index));
}

void TGisNotes::MoveNoteBy(QPoint from, QPoint to, int index)
{
    const TGisViewport *viewport = Viewport();
    TGisNote *note = NoteAt(index);
    if (!viewport || !note)
        return;
    const TGisPoint a = viewport->ScreenToMap(from.x(), from.y());
    const TGisPoint b = viewport->ScreenToMap(to.x(), to.y());
    // Only the anchor moves, by the dragged map distance, and the box follows it because the
    // offsets stay the same.
    const TGisPoint anchor = MakePoint(note->Anchor().X + b.X - a.X, note->Anchor().Y + b.Y - a.Y);
    if (PointsEqual(anchor, note->Anchor()))
        return;
    note->SetAnchor(anchor);
    Redraw();
}

void TGisNotes::EditNoteAtPointer(QPoint pixel)
{
    if (!Viewport())
        return;
    if (m_view)
        m_view->SetNotesHidden(false);
    auto [note, part] = HitTestNotes(pixel);
    // On an empty spot a new empty note is made and edited; a hit on any part other than the text
    // does nothing.
    if (!note)
        note = AddNoteAt(pixel, QStringList());
    else if (part != TMapNotePart::Text)
        return;
    // The edit result is ignored, so a note made here stays even if the dialog is cancelled.
    EditNote(note);
    if (m_view) {
        m_view->SetTool(TMapTool::Select);
        m_view->RedrawMap();
    }
}
