/*
 * Turns an information click on the map into results. The constructor routes each InfoClicked of
 * the view to InfoClick. InfoClick lists the found objects in the selection window when Ctrl or
 * Shift is held or nothing was found. Otherwise it shows the place note through ShowPlaceNote and
 * loads the rows of the found objects. ShowPlaceNote puts the description of the project's found
 * objects into the notes overlay. For a nonzero building code it fills the list through
 * ShowPredsByDom, which shows database errors in an error box so that they do not leave the slot.
 */
#include "app/MainInfoClick.h"

#include "app/ErrorBox.h"
#include "app/MainOverlayCommands.h"
#include "db/DbError.h"
#include "directory/DirectoryPanel.h"
#include "directory/GisObjList.h"
#include "map/GisProject.h"
#include "mapdata/TData.h"
#include "view/GisNotes.h"
#include "view/MapView.h"
#include "view/PlaceNote.h"

#include <exception>

TMainInfoClick::TMainInfoClick(TMapView &view, TDirectoryPanel &panel, TData &data,
                               TMainOverlayCommands &overlays, QObject *parent)
    : QObject(parent), m_view(view), m_panel(panel), m_data(data), m_overlays(overlays)
{
    connect(&m_view, &TMapView::InfoClicked, this,
            [this](const TGisPoint &, Qt::KeyboardModifiers modifiers) { InfoClick(modifiers); });
}

void TMainInfoClick::InfoClick(Qt::KeyboardModifiers modifiers)
{
    TGisProject *project = m_view.Project();
    if (!project)
        return;
    // Cleared before either branch, so rows from an earlier click never mix with this one's.
    m_panel.ResGrid()->ClearResults();
    // Picking with a modifier lists the objects without describing the place.
    if (modifiers & (Qt::ControlModifier | Qt::ShiftModifier)) {
        m_panel.ShowSelectedObjects(project);
        return;
    }
    if (!ShowPlaceNote()) {
        // Nothing here: a selection window left from an earlier pick closes.
        m_panel.ShowSelectedObjects(project);
        return;
    }
    m_panel.LoadSelectionRows(*project, true);
    m_view.RedrawMap();
}

bool TMainInfoClick::ShowPlaceNote()
{
    TGisProject *project = m_view.Project();
    if (!project || project->FoundObjects().empty())
        return false;
    const TPlaceDescription place = DescribePlace(project->FoundObjects(), project->TagReader());
    // Objects that tell nothing about the place (a street alone) give no empty note.
    if (TGisNotes *notes = m_overlays.Notes(); notes && !place.Text.isEmpty())
        notes->ShowPlaceText(m_view.LastMousePos(), place.Text);
    // Runs whether or not a note was placed: any found object unhides the notes layer.
    m_view.SetNotesHidden(false);
    if (place.BuildingCode != 0)
        ShowPredsByDom(place.BuildingCode);
    return true;
}

void TMainInfoClick::ShowPredsByDom(int domCode)
{
    try {
        m_data.OpenPredsByDom(domCode);
        m_panel.LoadPredRows(m_data.ibqPByDSrch);
    } catch (const db::Error &error) {
        ShowErrorBox(m_panel.window(), error.message());
    } catch (const std::exception &error) {
        ShowErrorBox(m_panel.window(), QString::fromUtf8(error.what()));
    }
}
