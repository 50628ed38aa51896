#pragma once

#include "base/ColorValue.h"
#include "directory/GisResultRec.h"
#include "directory/ResultRowPainter.h"
#include "forms/StdGisForm.h"
#include "map/GisLanguage.h"

#include <QImage>

#include <functional>
#include <vector>

class TGisObject;
class TGisObjList;
class TGisProject;

// What the selection window takes from the main window.
struct TSelObjSetup
{
    // The result list's info and photo button pictures (SetButtonPic 0 and 1).
    QImage InfoButton;
    QImage FotoButton;
    // Selection rows carry their layer and object code (the developer's diagnostic labels).
    bool DiagnosticLabels = false;
    // The label language, in which the found objects are sorted by name.
    TGisLanguage Language = TGisLanguage::Russian;
    // Enter or a double click on a row: the main window shows it on the map.
    std::function<void(const TGisResultRec &row)> GoTo;
};

// The rows of the project's found objects into a list (LoadSelectionRows): nothing at all when
// nothing was found; otherwise the map selection is cleared, the rows replace the list (or are
// appended to it), and the list is laid out with its first row selected.
void LoadSelectionRows(TGisObjList &list, TGisProject &project, bool append, bool diagnosticLabels);

// The selection window ("Выбранные объекты"): a small framed window, always on top, that lists the
// map objects picked with the select tool. There is at most one; it frees itself when closed.
class TSelObjForm : public TStdGisForm
{
    Q_OBJECT

public:
    static constexpr int ClientWidth = 171;
    static constexpr int ClientHeight = 250;
    static constexpr TColor ListColor = 15990768;

    // FormCreate: caption bar 13 high, the button pictures, and the rows of the project's found
    // objects. Made through ShowSelectedObjects, which keeps the one instance.
    TSelObjForm(TGisProject &project, TSelObjSetup setup, QWidget *parent = nullptr);
    ~TSelObjForm() override;

    TGisObjList *ResGrid() const { return m_resGrid; }
    // The rows of the project's found objects replace the list.
    void LoadSelectionRows(TGisProject &project);
    // Enter or a double click on a row.
    void ResGridGoTo(int item);

    // The one selection window, null when there is none.
    static TSelObjForm *Instance();

protected:
    // FormClose: the one-window reference is cleared at once, before the window is freed.
    void closeEvent(QCloseEvent *event) override;

private:
    TSelObjSetup m_setup;
    TGisObjList *m_resGrid = nullptr;
    TResultRowPainter m_rowPainter;
};

// ShowSelectedObjects: the objects picked on the map (the project's found objects), sorted for the
// list, in the selection window: the one window is filled again, or made; it is shown (not modal)
// when it then has rows and closed when it has none (nothing found, or only objects that give no
// row, such as streets). Nothing happens without a project. The window belongs to owner (the main
// window). Returns the window when it is shown.
TSelObjForm *ShowSelectedObjects(TGisProject *project, const TSelObjSetup &setup, QWidget *owner);
