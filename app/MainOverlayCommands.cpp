/*
 * CreateOverlays makes the notes, the placemarks and the result marks, gives them to the map view
 * and keeps plain pointers to them. Those pointers stay null until then, so the handlers check
 * them before use. ConnectCommands binds each named action, looked up through the lookup function,
 * to one handler, and the view's mark clicks to MarkClicked. It needs the actions to exist
 * already. The handlers flip view flags or overlay state and then redraw. SaveAtClose gathers one
 * message line for each overlay that failed to save.
 */
#include "app/MainOverlayCommands.h"

#include "directory/DirectoryPanel.h"
#include "directory/GisObjList.h"
#include "directory/GisResultRec.h"
#include "view/GisNotes.h"
#include "view/MapView.h"
#include "view/Placemarks.h"
#include "view/PlacemarksPictures.h"

#include <QAction>

#include <memory>

TMainOverlayCommands::TMainOverlayCommands(TMapView &view, TDirectoryPanel &panel, ActionLookup action,
                                           QObject *parent)
    : QObject(parent), m_view(view), m_panel(panel), m_action(std::move(action))
{}

void TMainOverlayCommands::ConnectCommands()
{
    // Binds the action this name returns from the lookup to a handler of this object.
    const auto on = [this](const char16_t *name, void (TMainOverlayCommands::*handler)()) {
        connect(m_action(QString::fromUtf16(name)), &QAction::triggered, this, handler);
    };
    on(u"Action_Notes_Switch", &TMainOverlayCommands::NotesSwitch);
    on(u"Action_Notes_Mode_Switch", &TMainOverlayCommands::NotesModeSwitch);
    on(u"Action_Signs_Switch", &TMainOverlayCommands::SignsSwitch);
    on(u"Action_ShowOnMap", &TMainOverlayCommands::ShowOnMap);
    on(u"Action_Marks_Clear", &TMainOverlayCommands::MarksClear);
    connect(&m_view, &TMapView::ResultMarkClicked, this, &TMainOverlayCommands::MarkClicked);
}

void TMainOverlayCommands::CreateOverlays(const forms::ImageList &signIcons)
{
    // One picture serves as both the notes' icon and the result marks' picture.
    const QImage mayak = placemarkpictures::MayakPicture();
    auto notes = std::make_unique<TGisNotes>(&m_view, NotesFileName);
    notes->SetIcon(mayak);
    // The raw pointer is taken before the move gives the object to the view; after the move, notes
    // is empty.
    m_notes = notes.get();
    m_view.SetNotes(std::move(notes));
    auto signs = std::make_unique<TGisSigns>(&m_view, SignsFileName, signIcons);
    m_signs = signs.get();
    m_view.SetPlacemarks(std::move(signs));
    auto marks = std::make_unique<TGisMarks>(&m_view, mayak);
    m_marks = marks.get();
    m_view.SetResultMarks(std::move(marks));
}

QString TMainOverlayCommands::NotesModeCaption() const
{
    return m_notes && m_notes->SimpleMode() ? QStringLiteral("Полные заметки")
                                            : QStringLiteral("Простые заметки");
}

void TMainOverlayCommands::NotesSwitch()
{
    // Toggles: hidden notes are shown and shown notes are hidden.
    const bool hidden = !m_view.NotesHidden();
    m_view.SetNotesHidden(hidden);
    // Showing them again also brings back the notes hidden one by one.
    if (m_notes)
        m_notes->SetAllVisible(!hidden);
    m_view.RedrawMap();
}

void TMainOverlayCommands::NotesModeSwitch()
{
    if (!m_notes)
        return;
    m_notes->SetSimpleMode(!m_notes->SimpleMode());
    m_view.RedrawMap();
}

void TMainOverlayCommands::SignsSwitch()
{
    m_view.SetSignsHidden(!m_view.SignsHidden());
    m_view.RedrawMap();
}

void TMainOverlayCommands::ShowOnMap()
{
    if (!m_marks)
        return;
    // Each result row gives its ObjCode and PredCode, in the list's order, so the marks see the
    // rows as the list holds them.
    std::vector<std::pair<int, int>> rows;
    for (const TGisResultRec &row : m_panel.ResGrid()->Items())
        rows.emplace_back(row.ObjCode, row.PredCode);
    m_marks->ShowMarksOnMap(rows);
}

void TMainOverlayCommands::MarksClear()
{
    if (m_marks)
        m_marks->ClearMarks();
    m_view.RedrawMap();
}

void TMainOverlayCommands::MarkClicked(int index)
{
    TGisObjList *list = m_panel.ResGrid();
    TGisResultRec *row = list->GetItem(index);
    // When the clicked mark has no row in the list, all marks are cleared through the same action
    // the menu uses, which also redraws the map.
    if (!row) {
        m_action(QStringLiteral("Action_Marks_Clear"))->trigger();
        return;
    }
    // The row is scrolled to the top, selected and expanded; Relayout recomputes the rows after
    // the expansion, before the repaint.
    list->SetTopIndex(index);
    list->SelectItem(index);
    row->Expanded = true;
    list->Relayout();
    list->update();
}

QString TMainOverlayCommands::SaveAtClose()
{
    QStringList failures;
    if (m_notes && m_notes->SaveNotes() == TGisNotes::TSaveResult::Failed)
        failures << QStringLiteral("Не удалось сохранить заметки в файл \"%1\".").arg(NotesFileName);
    // An exception while saving placemarks is reported like a failed save, so the notes message
    // gathered above is still returned.
    try {
        if (m_signs && m_signs->SaveIfAsked() == TGisSigns::TSaveResult::Failed)
            failures << QStringLiteral("Не удалось сохранить знаки в файл \"%1\".").arg(SignsFileName);
    } catch (const std::exception &) {
        failures << QStringLiteral("Не удалось сохранить знаки в файл \"%1\".").arg(SignsFileName);
    }
    // Empty when both saved; otherwise one line per failure.
    return failures.join(u'\n');
}
