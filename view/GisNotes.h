#pragma once

#include "base/DrawRoutines.h"
#include "map/GisGeometry.h"
#include "view/MapOverlays.h"
#include "view/ViewRec.h"

#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QPainter;
class QTimer;
class TGisNotes;
class TGisViewport;
class TMapView;
struct TNoteFileRecord;

// One note: a box with a caption strip carrying three buttons and a text area, joined by a wedge to
// its anchor on the map. Its parts are laid out from the anchor's pixel P: L = P.x + OffsetX,
// T = P.y + OffsetY, R = L + Width - 1, B = T + Height - 1; a part's rectangle holds the pixels
// left <= x < right, top <= y < bottom.
class TGisNote
{
public:
    static constexpr int DefaultOffsetX = -27;
    static constexpr int DefaultOffsetY = -46;
    static constexpr int DefaultHeight = 28;
    static constexpr int DefaultWidth = 167;
    static constexpr int PartCount = 10;

    // Offsets 0, 0 stand for the default ones.
    TGisNote(TGisNotes *owner, int offsetX, int offsetY, const TGisPoint &anchor, const QStringList &lines);

    TGisNotes *Owner() const { return m_owner; }
    const TGisPoint &Anchor() const { return m_anchor; }
    // Nothing for an equal point; else moves the note there, box and wedge with it.
    void SetAnchor(const TGisPoint &point);
    // The anchor as the notes file keeps it.
    const TViewRec &Code() const { return m_code; }
    void SetCode(const TViewRec &code) { m_code = code; }

    int OffsetX() const { return m_offsetX; }
    int OffsetY() const { return m_offsetY; }
    int Height() const { return m_height; }
    int Width() const { return m_width; }

    const QStringList &Lines() const { return m_lines; }
    // New text: the height follows it, growing or shrinking upwards.
    void SetLines(const QStringList &lines);
    // The lines joined by line feeds.
    QString Text() const { return m_lines.join(u'\n'); }

    bool Temporary = false;
    bool Visible = true;
    // When a temporary note goes; null for never.
    QDateTime ExpiresAt;

    // The rectangles and the wedge of the last layout; all empty without a map.
    TRect PartRect(TMapNotePart part) const { return m_rects[static_cast<std::size_t>(part)]; }
    const std::array<QPoint, 3> &Wedge() const { return m_wedge; }

    void Layout();
    // Brings the stored record and the anchor into agreement before drawing.
    void SyncCode();
    void Draw(QPainter &painter) const;
    // Measures the text and sets the height; the bottom edge stays.
    void TextChanged();

private:
    TGisNotes *m_owner;
    TGisPoint m_anchor{};
    TViewRec m_code;
    int m_offsetX;
    int m_offsetY;
    int m_height = DefaultHeight;
    int m_width = DefaultWidth;
    QStringList m_lines;
    std::array<TRect, PartCount> m_rects{};
    std::array<QPoint, 3> m_wedge{};
};

// The user's notes on the map, read from the notes file at creation and written back at the end
// when they changed. Temporary notes (a place's description, a placemark's text) are never written
// and go 5 seconds after they were made.
class TGisNotes : public TMapNoteOverlay
{
public:
    static constexpr int TemporaryLifeMs = 5000;

    enum class TSaveResult { Unchanged, Written, Failed };

    // Reads the file. The view gives the map (none: nothing is laid out or drawn) and is repainted
    // after changes.
    TGisNotes(TMapView *view, const QString &fileName);
    // Saves the notes when they changed (a failure goes unreported here: the main window saves and
    // reports first).
    ~TGisNotes() override;
    TGisNotes(const TGisNotes &) = delete;
    TGisNotes &operator=(const TGisNotes &) = delete;

    // --- Environment ---
    TMapView *View() const { return m_view; }
    // The map's current view, or null without a map.
    const TGisViewport *Viewport() const;
    const QString &FileName() const { return m_fileName; }
    // The font of the note texts.
    const QFont &Font() const { return m_font; }
    // A note is at most a third of this high.
    int ScreenHeight() const;
    void SetScreenHeight(int height) { m_screenHeight = height; }
    // The time the expiry of temporary notes is measured with; replaceable for tests.
    std::function<QDateTime()> Clock;

    // --- Modes ---
    bool SimpleMode() const { return m_simpleMode; }
    void SetSimpleMode(bool simple) { m_simpleMode = simple; }
    // The picture of the simple mode; a null picture leaves none.
    void SetIcon(const QImage &icon) { m_icon = icon; }
    const QImage &Icon() const { return m_icon; }
    // Every note shown or hidden (the notes switch).
    void SetAllVisible(bool visible);

    // --- File ---
    // False when the file is there but could not be read: it is then never written.
    bool LoadNotes();
    bool Loaded() const { return m_loaded; }
    // Writes the lasting notes through a temporary file when they differ from what was read.
    TSaveResult SaveNotes();

    // --- The collection ---
    TGisNote *AddNote(const QStringList &lines, const TGisPoint &anchor, int offsetX, int offsetY);
    // A note at the map point under the pixel; none without a map.
    TGisNote *AddNoteAt(QPoint pixel, const QStringList &lines);
    // The text broken into lines at its line breaks.
    TGisNote *AddNoteText(QPoint pixel, const QString &text);
    int NoteCount() const override { return static_cast<int>(m_notes.size()); }
    TGisNote *NoteAt(int i) const;
    int IndexOfNote(const TGisNote *note) const;
    // The first note whose text, with line breaks and runs of blanks as one blank and trimmed, is the
    // text treated so; a text ending in "*" matches the notes that begin with the rest.
    int FindNoteByText(const QString &text) const;
    bool DeleteNote(TGisNote *note);
    bool DeleteNoteAt(int i);
    // Index -1: last.
    void MoveNoteTo(TGisNote *note, int index);
    void BringToFront(TGisNote *note) { MoveNoteTo(note, -1); }
    // The topmost note under the pixel and its part; hidden notes take no pointer.
    std::pair<TGisNote *, TMapNotePart> HitTestNotes(QPoint pixel) const;

    // --- Temporary notes ---
    // A temporary note with the text at the pixel, gone 5 seconds from now.
    TGisNote *AddTemporaryNote(QPoint pixel, const QString &text);
    // The place description: a note with the same text is moved to the pixel and brought to the top
    // (keeping its expiry); otherwise a temporary note is added. The notes are shown.
    TGisNote *ShowPlaceText(QPoint pixel, const QString &text);
    // Removes the notes whose time has come and repaints; the expiry timer runs it.
    void ExpireNotes();
    QTimer *ExpiryTimer() const { return m_expiryTimer.get(); }

    // --- Editing ---
    // The edit dialog for the note; true when its text was saved.
    bool EditNote(TGisNote *note);

    // --- The map view's side ---
    void Paint(QPainter &painter, const TGisViewport &viewport) override;
    TMapNoteHover HoverNote(QPoint pixel) override;
    bool IsTemporary(int index) const override;
    void HideNote(int index) override;
    void DeleteNote(int index) override { DeleteNoteAt(index); }
    void BringToTop(int index) override;
    void MoveNoteBy(QPoint from, QPoint to, int index) override;
    void EditNoteAtPointer(QPoint pixel) override;

private:
    // The lasting notes as the file keeps them.
    std::vector<TNoteFileRecord> LastingRecords() const;
    // Deletes the expired notes; true when there were any.
    bool RemoveExpired();
    void ArmExpiryTimer();
    void Redraw();

    TMapView *m_view;
    QString m_fileName;
    QFont m_font;
    int m_screenHeight = 0;
    bool m_simpleMode = false;
    QImage m_icon;
    std::vector<std::unique_ptr<TGisNote>> m_notes;
    bool m_loaded = true;
    std::vector<TNoteFileRecord> m_readRecords;
    std::unique_ptr<QTimer> m_expiryTimer;
};
