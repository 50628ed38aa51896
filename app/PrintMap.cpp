/*
 * Runs the map print command on a printer that lives as long as this object. The printer starts as
 * A4 portrait with 25 mm margins in full-page mode. PrintMap checks the view's project and scale,
 * shows the page setup dialog and then the print dialog with an extra check box tab, and calls
 * PrintPage. Both dialogs edit that same printer, so their choices carry over to the next call,
 * and the sharp choice is read back from the check box after the print dialog closes. PrintPage
 * passes PrintMapPage either the screen picture or a drawer that repaints the project at printer
 * resolution, and turns thrown exceptions into a message.
 */
#include "app/PrintMap.h"

#include "app/ErrorBox.h"
#include "app/PrintMapLayout.h"
#include "app/PrintMapPage.h"
#include "render/GisMapSurface.h"
#include "render/GisProjectImage.h"
#include "view/MapView.h"

#include <QCheckBox>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>
#include <QWidget>

#include <exception>

namespace {

// Starting margin on every side, in the millimetre unit that the page layout below is given in.
constexpr double StartMarginMm = 25;

// The print dialog's own tab with the choice of a sharp print; the dialog owns it.
QCheckBox *AddSharpTab(QPrintDialog &dialog, bool sharp)
{
    // The tab and its children are parented to the dialog, so they are deleted with it;
    // setOptionTabs shows the tab as an extra page of the dialog.
    auto *tab = new QWidget(&dialog);
    tab->setWindowTitle(QStringLiteral("Карта"));
    auto *layout = new QVBoxLayout(tab);
    auto *box =
        new QCheckBox(QStringLiteral("Чёткая печать: нарисовать карту заново с разрешением принтера"), tab);
    // The object name lets the check box be looked up in the dialog by SharpCheckBoxName.
    box->setObjectName(QString::fromLatin1(TPrintMap::SharpCheckBoxName()));
    box->setToolTip(QStringLiteral("Иначе печатается картинка карты, как она видна на экране"));
    box->setChecked(sharp);
    layout->addWidget(box);
    layout->addStretch(1);
    dialog.setOptionTabs({tab});
    return box;
}

} // namespace

// HighResolution makes the printer use its device resolution, so the layout arithmetic works in
// real printer pixels.
TPrintMap::TPrintMap() : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    // Minimum margins of zero let the 25 mm margins stand as given.
    const QPageLayout start(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                            QMarginsF(StartMarginMm, StartMarginMm, StartMarginMm, StartMarginMm),
                            QPageLayout::Millimeter, QMarginsF(0, 0, 0, 0));
    m_printer->setPageLayout(start);
    // In full-page mode the painter's origin is the paper's corner, which is what
    // ComputePrintLayout measures the margins from.
    m_printer->setFullPage(true);
    m_printer->setDocName(QStringLiteral("ГИС Верхнеград"));
}

TPrintMap::~TPrintMap() = default;

const char *TPrintMap::SharpCheckBoxName()
{
    // A string literal, so the pointer stays valid for the whole run.
    return "SharpPrint";
}

TPrintOutcome TPrintMap::PrintMap(TMapView &view, QWidget *parent)
{
    // No dialog is shown for a missing project or a scale outside 1:2000 to 1:8999; see
    // IsPrintableScale.
    if (!view.Project() || !IsPrintableScale(view.Scale()))
        return TPrintOutcome::NotPrintable;

    // The dialog edits m_printer directly; PrinterPageSetup later reads its margins, paper and
    // orientation.
    QPageSetupDialog pageSetup(m_printer.get(), parent);
    pageSetup.setWindowTitle(QStringLiteral("Параметры страницы"));
    if (pageSetup.exec() != QDialog::Accepted)
        return TPrintOutcome::Cancelled;

    QPrintDialog printDialog(m_printer.get(), parent);
    printDialog.setWindowTitle(QStringLiteral("Печать карты"));
    printDialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // The box belongs to printDialog, which lives to the end of this function, so it can still be
    // read after exec returns.
    const QCheckBox *sharpBox = AddSharpTab(printDialog, m_sharp);
    const int answer = printDialog.exec();
    // The choice stays for the next print, also when this one was cancelled.
    m_sharp = sharpBox->isChecked();
    if (answer != QDialog::Accepted)
        return TPrintOutcome::Cancelled;

    QString error;
    if (!PrintPage(view, error)) {
        ShowErrorBox(parent, error);
        return TPrintOutcome::Failed;
    }
    return TPrintOutcome::Printed;
}

bool TPrintMap::PrintPage(TMapView &view, QString &error)
{
    TGisProject *project = view.Project();
    if (!project) {
        error = QStringLiteral("Карта не напечатана: карта не загружена.");
        return false;
    }
    // A copy of the picture: the map buffer is not redrawn while the page is made.
    const QImage picture = view.MapBuffer();
    // Picture print: the buffer's pixel size sets the proportions of the map inside the square.
    if (!m_sharp)
        return PrintMapPage(*m_printer, picture.size(), MapPictureDrawer(picture), error);

    // Viewport and language are copied here. The lambda captures them, the project and the surface
    // by reference, which holds because PrintMapPage calls it before returning.
    const TGisViewport viewport = view.Viewport();
    const TGisLanguage language = view.LabelLanguage();
    TGisMapSurface *surface = view.MapSurface();
    const auto drawSharp = [&](QPainter &painter, const QRectF &target) {
        // With a map surface, its painter is passed on; otherwise the overload without it is used.
        if (surface)
            PaintProjectOnto(painter, target, *project, viewport, language, surface->Painter());
        else
            PaintProjectOnto(painter, target, *project, viewport, language);
    };
    // An exception thrown while the sharp map is drawn becomes a message for the caller instead of
    // leaving the print command.
    try {
        return PrintMapPage(*m_printer, viewport.Size(), drawSharp, error);
    } catch (const std::exception &failure) {
        error = QStringLiteral("Карта не напечатана: ") + QString::fromUtf8(failure.what());
        return false;
    }
}
