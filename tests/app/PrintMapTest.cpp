#include "app/PrintMapLayout.h"
#include "app/PrintMapPage.h"
#include "map/GisObjectKinds.h"
#include "map/GisProject.h"
#include "render/GisProjectImage.h"
#include "tests/app/PdfPage.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using apptest::PdfWord;

TEST(PrintMapLayout, PrintsOnlyFromOneToTwoThousandToOneToEightThousandNineHundredNinetyNine)
{
    const struct
    {
        double scale;
        bool prints;
    } cases[] = {
        {2000, true},
        {2500, true},
        {5000, true},
        {8500, true},
        {8999.9, true},
        {1999.99, false},
        {9000, false},
        {10000, false},
        {500, false},
        {0, false},
        {-5000, false},
        {5000000, false},
        {std::numeric_limits<double>::quiet_NaN(), false},
        {std::numeric_limits<double>::infinity(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(IsPrintableScale(c.scale), c.prints);
    }
}

TEST(PrintMapLayout, SquareAndTextHeightOfThePageSetups)
{
    // Expected values worked out by hand from the margins (hundredths of a millimetre) and the
    // printer's pixels per inch, each truncated toward zero.
    const struct
    {
        const char *what;
        TPrintPageSetup setup;
        int dx, dy;
        TPrintLayout expected;
    } cases[] = {
        {"A4 portrait, 25 mm, 600 dpi",
         {2500, 2500, 2500, 2500, 21000, 29700},
         600,
         600,
         {590, 590, 4370, 4370, 70}},
        // The square's side is the printable height; it sits at the left margin.
        {"A4 landscape, 25 mm, 600 dpi",
         {2500, 2500, 2500, 2500, 29700, 21000},
         600,
         600,
         {590, 590, 4370, 4370, 70}},
        {"A4 portrait, no margins, 600 dpi", {0, 0, 0, 0, 21000, 29700}, 600, 600, {0, 0, 4960, 4960, 70}},
        {"A4 portrait, 25 mm, 300 dpi",
         {2500, 2500, 2500, 2500, 21000, 29700},
         300,
         300,
         {295, 295, 2185, 2185, 35}},
        // Twice as many pixels vertically: the square is the width, measured in vertical pixels.
        {"600 x 1200 dpi", {2500, 2500, 2500, 2500, 21000, 29700}, 600, 1200, {590, 1181, 4370, 4961, 141}},
        {"uneven margins", {1000, 3000, 5000, 2000, 21000, 29700}, 600, 600, {236, 708, 3779, 4251, 70}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ComputePrintLayout(c.setup, c.dx, c.dy), c.expected);
    }
    // The unrounded right and bottom edges of the A4 case, before the square is made.
    const TPrintLayout tall = ComputePrintLayout({2500, 2500, 2500, 2500, 21000, 100000}, 600, 600);
    EXPECT_EQ(tall.Right, 4370);
    const TPrintLayout wide = ComputePrintLayout({2500, 2500, 2500, 2500, 100000, 29700}, 600, 600);
    EXPECT_EQ(wide.Bottom, 6425);
}

TEST(PrintMapLayout, TheMapKeepsItsProportionsCentredInTheSquare)
{
    const TPrintLayout a4{590, 590, 4370, 4370, 70};
    const struct
    {
        QSize picture;
        QRectF expected;
    } cases[] = {
        {QSize(800, 400), QRectF(590, 1535, 3780, 1890)}, // wide: full width, centred vertically
        {QSize(300, 600), QRectF(1535, 590, 1890, 3780)}, // tall: full height, centred sideways
        {QSize(500, 500), QRectF(590, 590, 3780, 3780)},  // square: the whole square
        {QSize(0, 400), QRectF()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.picture.width());
        const QRectF fitted = FitIntoSquare(c.picture, a4);
        EXPECT_NEAR(fitted.left(), c.expected.left(), 1e-9);
        EXPECT_NEAR(fitted.top(), c.expected.top(), 1e-9);
        EXPECT_NEAR(fitted.width(), c.expected.width(), 1e-9);
        EXPECT_NEAR(fitted.height(), c.expected.height(), 1e-9);
    }
}

// A map of two black streets on a light blue ground, 800 x 400 pixels at 1:5000: one across at
// row 200, one down at column 600.
class PrintedPage : public ::testing::Test
{
protected:
    static constexpr double Scale = 5000;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        project.SetBackgroundColor(QColor(200, 220, 255));
        TGisStyle street;
        project.InitStyle(street);
        street.Code = 100;
        street.Pen = QPen(QColor(0, 0, 0), 8);
        street.Brush = QBrush(Qt::NoBrush);
        const int style = project.AddStyle(street);
        viewport = ImageViewport(QSize(800, 400), centre, Scale);
        const double perPixel = viewport.UnitsPerPixelH();
        AddStreet(style, MakePoint(centre.X, centre.Y - 1000), MakePoint(centre.X, centre.Y + 1000));
        AddStreet(style, MakePoint(centre.X + 1000, centre.Y + 200 * perPixel),
                  MakePoint(centre.X - 1000, centre.Y + 200 * perPixel));
        picture = RenderProjectImage(project, viewport, TGisLanguage::Russian);
        ASSERT_EQ(picture.size(), QSize(800, 400));
        ASSERT_LT(qGray(picture.pixel(300, 200)), 60) << "the street across is in the picture";
    }

    void AddStreet(int style, const TGisPoint &a, const TGisPoint &b)
    {
        auto line = CreateGisObject(TGisKind::Line, &project);
        line->SetLayerCode(15);
        line->SetGpt(style);
        line->AddPoint(a);
        line->AddPoint(b);
        project.SetObject(-1, std::move(line));
    }

    // A4 portrait, margins of 25 mm, 600 pixels per inch, into a PDF file.
    std::unique_ptr<QPrinter> PdfPrinter(const QString &name)
    {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(dir.filePath(name));
        printer->setResolution(600);
        printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                           QMarginsF(25, 25, 25, 25), QPageLayout::Millimeter, QMarginsF()));
        return printer;
    }

    // The page at 150 dpi: printer pixels (600 dpi) divided by 4.
    static QRgb At(const QImage &page, double x600, double y600)
    {
        return page.pixel(static_cast<int>(x600 / 4), static_cast<int>(y600 / 4));
    }

    // What every printed map page must show, wherever the map came from.
    static void ExpectTheMapInTheSquare(const QImage &page)
    {
        // A4 at 150 dpi.
        ASSERT_EQ(page.width(), 1240);
        ASSERT_NEAR(page.height(), 1754, 1);
        // The map lies at x 590..4370, y 1535..3425 (800 x 400 scaled by 4.725, centred).
        EXPECT_LT(qGray(At(page, 1600, 1535 + 200 * 4.725)), 80) << "the street across";
        EXPECT_LT(qGray(At(page, 590 + 600 * 4.725, 2000)), 80) << "the street down";
        const QRgb ground = At(page, 1200, 1800);
        EXPECT_GT(qBlue(ground), qRed(ground) + 30) << "the map's ground inside the map";
        // Inside the square but above and below the map: paper, since the proportions are kept.
        for (const int y : {1000, 1400, 3600, 4200}) {
            SCOPED_TRACE(y);
            EXPECT_EQ(At(page, 2000, y), qRgb(255, 255, 255));
        }
        // Beyond the square on the right and below it.
        EXPECT_EQ(At(page, 4500, 2400), qRgb(255, 255, 255));
        EXPECT_EQ(At(page, 2000, 5000), qRgb(255, 255, 255));
    }

    // The title's top-left corner at the square's (590, 590); the footer's right end 10 pixels
    // left of 4370, its bottom on 4370; both 70 pixels (8.4 points) high.
    static void ExpectTitleAndFooter(const std::vector<PdfWord> &words)
    {
        const QString text = apptest::JoinedWords(words);
        ASSERT_TRUE(text.contains(PrintTitleText())) << text.toStdString();
        ASSERT_TRUE(text.contains(PrintFooterText())) << text.toStdString();
        const double point = 72.0 / 600;
        const PdfWord &first = words.front();
        const PdfWord &last = words.back();
        EXPECT_EQ(first.text, QStringLiteral("\"ГИС"));
        EXPECT_NEAR(first.xMin, 590 * point, 1.5);
        EXPECT_NEAR(first.yMin, 590 * point, 1.5);
        EXPECT_NEAR(last.xMax, (4370 - 10) * point, 1.5);
        EXPECT_NEAR(last.yMax, 4370 * point, 1.5);
        EXPECT_NEAR(first.yMax - first.yMin, 70 * point, 1.5);
    }

    QTemporaryDir dir;
    TGisProject project;
    const TGisPoint centre = MakePoint(20000, 30000);
    TGisViewport viewport;
    QImage picture;
};

TEST_F(PrintedPage, ThePictureOfTheMapFillsTheSquareInItsProportionsWithTitleAndFooter)
{
    auto printer = PdfPrinter(QStringLiteral("picture.pdf"));
    QString error;
    ASSERT_TRUE(PrintMapPage(*printer, picture.size(), MapPictureDrawer(picture), error))
        << error.toStdString();
    const QString pdf = printer->outputFileName();
    EXPECT_EQ(apptest::PdfPageCount(pdf), 1);
    EXPECT_EQ(apptest::PdfImageCount(pdf), 1) << "the map buffer as one picture";
    ExpectTheMapInTheSquare(apptest::RenderPdfPage(pdf, 150));
    ExpectTitleAndFooter(apptest::PdfWords(pdf));
}

TEST_F(PrintedPage, TheSharpPrintDrawsTheSameMapAfreshIntoTheSameSquare)
{
    auto printer = PdfPrinter(QStringLiteral("sharp.pdf"));
    QString error;
    const auto sharp = [this](QPainter &painter, const QRectF &target) {
        ASSERT_TRUE(PaintProjectOnto(painter, target, project, viewport, TGisLanguage::Russian));
    };
    ASSERT_TRUE(PrintMapPage(*printer, viewport.Size(), sharp, error)) << error.toStdString();
    const QString pdf = printer->outputFileName();
    EXPECT_EQ(apptest::PdfPageCount(pdf), 1);
    EXPECT_EQ(apptest::PdfImageCount(pdf), 0) << "drawn as lines and areas, not a picture";
    const QImage page = apptest::RenderPdfPage(pdf, 150);
    ExpectTheMapInTheSquare(page);
    ExpectTitleAndFooter(apptest::PdfWords(pdf));

    // At the printer's resolution the street's 8-pixel pen is 8 x 4.725 printer pixels wide, with
    // edges as sharp as the page: at 600 dpi no grey ramp of a magnified picture.
    const QImage fine = apptest::RenderPdfPage(pdf, 600, QRect(1600, 2480 - 40, 1, 81));
    ASSERT_EQ(fine.size(), QSize(1, 81));
    int dark = 0;
    int grey = 0;
    for (int y = 0; y < fine.height(); ++y) {
        const int g = qGray(fine.pixel(0, y));
        dark += g < 60;
        grey += g >= 60 && g < 180;
    }
    EXPECT_NEAR(dark, 8 * 4.725, 3);
    EXPECT_LE(grey, 2);
}

TEST_F(PrintedPage, AFileThatCannotBeWrittenGivesAClearMessage)
{
    auto printer = PdfPrinter(QStringLiteral("no/such/folder/map.pdf"));
    QString error;
    EXPECT_FALSE(PrintMapPage(*printer, picture.size(), MapPictureDrawer(picture), error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Карта не напечатана"))) << error.toStdString();
    EXPECT_TRUE(error.contains(printer->outputFileName())) << error.toStdString();
    EXPECT_FALSE(QFile::exists(printer->outputFileName()));
}

TEST(PrintMapPage, ThePrinterPageSetupIsReadInHundredthsOfAMillimetre)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                      QMarginsF(10, 20, 30, 40), QPageLayout::Millimeter, QMarginsF()));
    const TPrintPageSetup setup = PrinterPageSetup(printer);
    EXPECT_EQ(setup.PageWidth, 29700);
    EXPECT_EQ(setup.PageHeight, 21000);
    EXPECT_EQ(setup.MarginLeft, 1000);
    EXPECT_EQ(setup.MarginTop, 2000);
    EXPECT_EQ(setup.MarginRight, 3000);
    EXPECT_EQ(setup.MarginBottom, 4000);
}

} // namespace
