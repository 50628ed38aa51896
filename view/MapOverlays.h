#pragma once

#include <QPoint>
#include <QtGlobal>

class QPainter;
class TGisViewport;

// Something painted over the map picture by the map view. Each overlay has its slot in
// TMapOverlayStack, which paints them in a fixed order. Positions are paint-box pixels.
class TMapOverlay
{
public:
    virtual ~TMapOverlay() = default;

    // Paints straight onto the paint box over the copied map picture, whose viewport this is.
    // The painter's state is the stack's: whatever the overlay changes is undone after it.
    virtual void Paint(QPainter &painter, const TGisViewport &viewport) = 0;
    // False while there is nothing to paint; the stack then skips the overlay.
    virtual bool HasContent() const { return true; }
    // Index of the item under the pixel, or -1.
    virtual int ItemAt(QPoint pixel) const
    {
        Q_UNUSED(pixel);
        return -1;
    }
};

// Enterprise logos: a left press on a logo belongs to it; moving with the button held drags it.
class TMapLogoOverlay : public TMapOverlay
{
public:
    virtual void MoveLogoBy(QPoint from, QPoint to, int index) = 0;
};

// Placemarks: a click on one shows its text as a temporary note.
class TMapSignOverlay : public TMapOverlay
{
public:
    virtual void ShowSignNote(int index) = 0;
};

// The parts of a note the pointer can be over, numbered as the note's layout numbers its
// rectangles. A hit test tries them in this order, so the text wins over the box around it.
enum class TMapNotePart : quint8 {
    None = 0,
    HideButton = 1,   // hides the note
    PlainButton = 2,  // does nothing
    DeleteButton = 3, // deletes the note
    ButtonTab = 4,    // the tab of the caption strip that carries the buttons
    Text = 5,         // the text: edits the note
    Caption = 6,      // the caption strip
    Box = 7,          // the whole box
    Wedge = 8,        // the pointer wedge: drags the note
};

struct TMapNoteHover
{
    int Index = -1; // -1: no note under the pointer
    TMapNotePart Part = TMapNotePart::None;
};

// User notes. The view keeps the hovered note and asks the collection for everything else.
class TMapNoteOverlay : public TMapOverlay
{
public:
    bool HasContent() const override { return NoteCount() > 0; }
    virtual int NoteCount() const = 0;
    // The note under the pixel (the topmost one) and its part; also remembered by the collection.
    virtual TMapNoteHover HoverNote(QPoint pixel) = 0;
    virtual bool IsTemporary(int index) const = 0;
    virtual void HideNote(int index) = 0;
    virtual void DeleteNote(int index) = 0;
    // Puts the note last, so that it is drawn over the others; its index becomes NoteCount() - 1.
    virtual void BringToTop(int index) = 0;
    virtual void MoveNoteBy(QPoint from, QPoint to, int index) = 0;
    // Edits the note under the pixel, or adds a new one there.
    virtual void EditNoteAtPointer(QPoint pixel) = 0;
};
