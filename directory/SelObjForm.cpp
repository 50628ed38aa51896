/*
 * Lists the map objects picked with the select tool in a single always-on-top window.
 * ShowSelectedObjects sorts the project's found objects, then refills the existing window or makes
 * a new one. The free LoadSelectionRows builds the rows, clears the map selection and fills the
 * list. A module-wide guarded pointer holds that one window; the destructor and closeEvent clear
 * it.
 */
#include "directory/SelObjForm.h"

#include "directory/GisObjList.h"
#include "directory/ResultRowBuilders.h"
#include "map/GisObjectKinds.h"
#include "map/GisProject.h"

#include <QCloseEvent>
#include <QLayout>
#include <QPointer>

#include <algorithm>

namespace {

// A QPointer reads as null once its window is deleted, so a stale window is never refilled.
QPointer<TSelObjForm> g_selObjForm;

} // namespace

void LoadSelectionRows(TGisObjList &list, TGisProject &project, bool append, bool diagnosticLabels)
{
    if (project.FoundObjects().empty())
        return;
    // Rows first: clearing the selection may touch what the found objects show.
    const TGisResultArray rows = BuildSelectionRows(project.FoundObjects(), diagnosticLabels);
    project.ClearSelection();
    if (append) {
        list.AddResults(rows);
    } else {
        list.ClearResults();
        list.SetResults(rows);
    }
    list.Relayout();
    list.SelectItem(0);
}

TSelObjForm::TSelObjForm(TGisProject &project, TSelObjSetup setup, QWidget *parent)
    : TStdGisForm(parent), m_setup(std::move(setup))
{
    setObjectName(QStringLiteral("SelObjForm"));
    setWindowTitle(QStringLiteral("Выбранные объекты"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    SetCaptionHeight(13);

    // The form's paint box leaves its panel's layout and is hidden, and the result list takes its
    // place in that layout.
    PanelMainPB()->layout()->removeWidget(PaintBoxMain());
    PaintBoxMain()->hide();
    m_resGrid = new TGisObjList(PanelMainPB());
    m_resGrid->setObjectName(QStringLiteral("ResGrid"));
    m_resGrid->SetColor(ListColor);
    QFont listFont(QStringLiteral("Arial"));
    listFont.setPixelSize(11);
    m_resGrid->setFont(listFont);
    PanelMainPB()->layout()->addWidget(m_resGrid);
    m_rowPainter.Attach(*m_resGrid);
    m_resGrid->OnResize = [](TGisObjList &list) { list.Relayout(); };
    m_resGrid->OnGoTo = [this](TGisObjList &, int item) { ResGridGoTo(item); };
    m_resGrid->SetButtonPic(0, m_setup.InfoButton);
    m_resGrid->SetButtonPic(1, m_setup.FotoButton);

    resize(ClientWidth, ClientHeight);
    LoadSelectionRows(project);
}

TSelObjForm::~TSelObjForm()
{
    if (g_selObjForm == this)
        g_selObjForm = nullptr;
}

void TSelObjForm::LoadSelectionRows(TGisProject &project)
{
    ::LoadSelectionRows(*m_resGrid, project, false, m_setup.DiagnosticLabels);
}

void TSelObjForm::ResGridGoTo(int item)
{
    const TGisResultRec *row = m_resGrid->GetItem(item);
    // A null row or an unset GoTo does nothing.
    if (row && m_setup.GoTo)
        m_setup.GoTo(*row);
}

void TSelObjForm::closeEvent(QCloseEvent *event)
{
    TStdGisForm::closeEvent(event);
    // Only an accepted close drops the reference; a close the base form refuses keeps the window
    // reachable through Instance.
    if (event->isAccepted() && g_selObjForm == this)
        g_selObjForm = nullptr;
}

TSelObjForm *TSelObjForm::Instance()
{
    return g_selObjForm.data();
}

TSelObjForm *ShowSelectedObjects(TGisProject *project, const TSelObjSetup &setup, QWidget *owner)
{
    if (!project)
        return nullptr;
    std::vector<TGisObject *> &found = project->FoundObjects();
    if (!found.empty()) {
        const TGisLanguage language = setup.Language;
        // The project's own vector is reordered in place, and equal objects keep their found
        // order.
        std::stable_sort(found.begin(), found.end(), [language](const TGisObject *a, const TGisObject *b) {
            return CompareObjects(a, b, language) < 0;
        });
        if (g_selObjForm)
            g_selObjForm->LoadSelectionRows(*project);
        else
            g_selObjForm = new TSelObjForm(*project, setup, owner); // frees itself when closed
        // With no rows (objects that give none), control falls through and the window is closed,
        // which frees it.
        if (g_selObjForm->ResGrid()->ItemCount() > 0) {
            g_selObjForm->show();
            g_selObjForm->raise();
            return g_selObjForm.data();
        }
    }
    // An open window is closed rather than left showing an earlier selection.
    if (g_selObjForm)
        g_selObjForm->close();
    return nullptr;
}
