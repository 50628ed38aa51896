#include "app/PrintMap.h"
#include "app/PrintMapLayout.h"
#include "app/PrintMapPage.h"
#include "tests/app/MainFormFixture.h"
#include "tests/app/PdfPage.h"
#include "tests/support/ModalWait.h"

#include <QCheckBox>
#include <QFile>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using apptest::MainFormTest;

class PrintMapFormTest : public MainFormTest
{
protected:
    // The window shown and active, the street of the test city across the middle of the map.
    void OpenAt(double scale)
    {
        CreateForm();
        ShowAtDesignSize();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        View()->SetScale(scale);
        View()->SetCenter(MakePoint(4000, 2000));
        View()->RedrawMap();
        QCoreApplication::processEvents();
    }

    QPrinter &PdfInto(const QString &name)
    {
        QPrinter &printer = form->Printing().Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(name));
        return printer;
    }

    // Answers the page setup dialog, then the print dialog (ticking the sharp print when asked);
    // each only when it has come up as the modal window.
    void AnswerDialogs(bool sharp)
    {
        pageSetupShown = false;
        printDialogShown = false;
        test::WhenModalShows<QPageSetupDialog>(
            "the page setup dialog", [this, sharp](QPageSetupDialog *setup) {
                pageSetupShown = true;
                test::WhenModalShows<QPrintDialog>("the print dialog", [this, sharp](QPrintDialog *print) {
                    printDialogShown = true;
                    auto *box =
                        print->findChild<QCheckBox *>(QString::fromLatin1(TPrintMap::SharpCheckBoxName()));
                    EXPECT_NE(box, nullptr) << "the sharp print is offered in the dialog";
                    if (box) {
                        EXPECT_EQ(box->isChecked(), form->Printing().Sharp()) << "the last choice stays";
                        box->setChecked(sharp);
                    }
                    print->accept();
                });
                setup->accept();
            });
    }

    // The page as printed compared with MapBuffer: the map lies in the square where the layout
    // arithmetic puts it, in its proportions, pixel for pixel (on a grid) the colours of MapBuffer.
    void ExpectThePageShowsMapBuffer(const QString &pdf)
    {
        const QImage buffer = View()->MapBuffer();
        const QPrinter &printer = form->Printing().Printer();
        const TPrintLayout layout =
            ComputePrintLayout(PrinterPageSetup(printer), printer.logicalDpiX(), printer.logicalDpiY());
        const QRectF target = FitIntoSquare(buffer.size(), layout);
        const double dpi = 150;
        const double toPage = dpi / printer.logicalDpiX();
        const QImage page = apptest::RenderPdfPage(pdf, static_cast<int>(dpi));
        ASSERT_FALSE(page.isNull());
        int compared = 0;
        int differing = 0;
        for (int y = 8; y < buffer.height() - 8; y += 16) {
            for (int x = 8; x < buffer.width() - 8; x += 16) {
                const QRgb want = buffer.pixel(x, y);
                // Only where MapBuffer is plain around the point, so that a pixel's rounding does not
                // decide.
                if (buffer.pixel(x - 3, y) != want || buffer.pixel(x + 3, y) != want ||
                    buffer.pixel(x, y - 3) != want || buffer.pixel(x, y + 3) != want)
                    continue;
                const double px = (target.left() + (x + 0.5) * target.width() / buffer.width()) * toPage;
                const double py = (target.top() + (y + 0.5) * target.height() / buffer.height()) * toPage;
                const QRgb got = page.pixel(static_cast<int>(px), static_cast<int>(py));
                ++compared;
                if (std::abs(qRed(got) - qRed(want)) > 24 || std::abs(qGreen(got) - qGreen(want)) > 24 ||
                    std::abs(qBlue(got) - qBlue(want)) > 24)
                    ++differing;
            }
        }
        EXPECT_GT(compared, 500);
        EXPECT_LE(differing, compared / 50) << "of " << compared;
        // The pane is wider than high: paper above and below the map inside the square.
        ASSERT_GT(buffer.width(), buffer.height());
        const int midX = static_cast<int>((layout.Left + layout.Right) / 2 * toPage);
        EXPECT_EQ(page.pixel(midX, static_cast<int>((layout.Top + 200) * toPage)), qRgb(255, 255, 255));
        EXPECT_EQ(page.pixel(midX, static_cast<int>((layout.Bottom - 200) * toPage)), qRgb(255, 255, 255));
        EXPECT_LT(layout.Top + 200, target.top());
    }

    bool pageSetupShown = false;
    bool printDialogShown = false;
};

TEST_F(PrintMapFormTest, CtrlPAtOneToFiveThousandPrintsTheVisibleMapThroughBothDialogs)
{
    OpenAt(5000);
    const QString pdf = PdfInto(QStringLiteral("map.pdf")).outputFileName();
    AnswerDialogs(false);
    QTest::keyClick(form.get(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(pageSetupShown);
    EXPECT_TRUE(printDialogShown);
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(apptest::PdfPageCount(pdf), 1);
    EXPECT_EQ(apptest::PdfImageCount(pdf), 1) << "the picture of the map buffer";
    const QString text = apptest::JoinedWords(apptest::PdfWords(pdf));
    EXPECT_TRUE(text.contains(PrintTitleText())) << text.toStdString();
    EXPECT_TRUE(text.contains(PrintFooterText())) << text.toStdString();
    ExpectThePageShowsMapBuffer(pdf);
    // A4 portrait with margins of 25 mm, as the run began.
    const TPrintPageSetup setup = PrinterPageSetup(form->Printing().Printer());
    EXPECT_EQ(setup.MarginLeft, 2500);
    EXPECT_EQ(setup.PageWidth, 21000);
    EXPECT_EQ(setup.PageHeight, 29700);

    // Again with the sharp print ticked: the map drawn afresh, no picture in the page; the choice
    // stays.
    const QString sharpPdf = PdfInto(QStringLiteral("sharp.pdf")).outputFileName();
    AnswerDialogs(true);
    EXPECT_EQ(form->PrintMap(), TPrintOutcome::Printed);
    EXPECT_TRUE(form->Printing().Sharp());
    ASSERT_TRUE(QFile::exists(sharpPdf));
    EXPECT_EQ(apptest::PdfImageCount(sharpPdf), 0);
    ExpectThePageShowsMapBuffer(sharpPdf);
}

TEST_F(PrintMapFormTest, AtOneToTenThousandNothingHappens)
{
    OpenAt(10000);
    const QString pdf = PdfInto(QStringLiteral("map.pdf")).outputFileName();
    // Should a dialog come up after all, it is closed and the test fails rather than hangs.
    bool dialog = false;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&dialog] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            dialog = true;
            modal->close();
        }
    });
    guard.start(50);
    EXPECT_EQ(form->PrintMap(), TPrintOutcome::NotPrintable);
    QTest::keyClick(form.get(), Qt::Key_P, Qt::ControlModifier);
    QTest::qWait(200);
    EXPECT_FALSE(dialog);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PrintMapFormTest, CancellingEitherDialogPrintsNothing)
{
    OpenAt(2000);
    const QString pdf = PdfInto(QStringLiteral("map.pdf")).outputFileName();
    test::WhenModalShows<QPageSetupDialog>("the page setup dialog",
                                           [](QPageSetupDialog *setup) { setup->reject(); });
    EXPECT_EQ(form->PrintMap(), TPrintOutcome::Cancelled);
    test::WhenModalShows<QPageSetupDialog>("the page setup dialog", [](QPageSetupDialog *setup) {
        test::WhenModalShows<QPrintDialog>("the print dialog", [](QPrintDialog *print) { print->reject(); });
        setup->accept();
    });
    EXPECT_EQ(form->PrintMap(), TPrintOutcome::Cancelled);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PrintMapFormTest, APrinterThatCannotPrintGivesAClearMessage)
{
    OpenAt(5000);
    QPrinter &printer = PdfInto(QStringLiteral("missing/folder/map.pdf"));
    QString error;
    EXPECT_FALSE(form->Printing().PrintPage(*View(), error));
    EXPECT_TRUE(error.contains(printer.outputFileName())) << error.toStdString();
    EXPECT_FALSE(QFile::exists(printer.outputFileName()));
}

} // namespace
