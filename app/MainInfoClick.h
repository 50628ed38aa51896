#pragma once

#include "map/GisGeometry.h"

#include <QObject>

class TData;
class TDirectoryPanel;
class TMainOverlayCommands;
class TMapView;

// The select tool's information click on the main window: after the map found the objects under
// the pointer, the description note of the place, the enterprises of a building and the rows of the
// found objects go to the result list; with Ctrl or Shift held the objects go to the selection
// window instead.
class TMainInfoClick : public QObject
{
    Q_OBJECT

public:
    TMainInfoClick(TMapView &view, TDirectoryPanel &panel, TData &data, TMainOverlayCommands &overlays,
                   QObject *parent);

    // Runs for every InfoClicked of the map view.
    void InfoClick(Qt::KeyboardModifiers modifiers);
    // The description of the found objects as a temporary note at the pointer (a note with the same
    // text moves there instead), and a building's enterprises as the result list. False when
    // nothing was found.
    bool ShowPlaceNote();

private:
    void ShowPredsByDom(int domCode);

    TMapView &m_view;
    TDirectoryPanel &m_panel;
    TData &m_data;
    TMainOverlayCommands &m_overlays;
};
