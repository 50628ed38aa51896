/*
 * Tests the tool's render command against the small demo city. Each picture it writes must match,
 * pixel for pixel, what RenderProjectImage paints in this process for the same size, centre, scale
 * and language. The demo map is loaded once for the whole suite into static pointers that
 * TearDownTestSuite frees, while each test gets its own temporary folder. The JSON summary on
 * standard output is checked as well: the scale rounded to a multiple of 500 and at least 2000,
 * the object and drawn counts, and labels at street level. Further tests cover the fit of --whole
 * and --antialias, and show that bad arguments exit 64, a missing database 2 and an unwritable
 * output 1, leaving no file behind.
 */
#include "map/GisLanguage.h"
#include "map/GisObjectKinds.h"
#include "render/GisProjectImage.h"
#include "tests/support/TempDatabase.h"
#include "tests/tools/CliToolRun.h"
#include "tests/tools/DemoCityFile.h"

#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <gtest/gtest.h>

namespace {

using test::RunCli;

// Pixels that differ from the background: a picture of a city has many.
int InkedPixels(const QImage &picture, QRgb background)
{
    // Only the 24 colour bits are compared, so alpha never counts; the caller must pass a 32-bit
    // image, as the test does after converting to Format_RGB32.
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            count += (line[x] & 0xFFFFFF) != (background & 0xFFFFFF) ? 1 : 0;
    }
    return count;
}

// How many pixels of two pictures differ; -1 when their sizes do.
int DifferingPixels(const QImage &a, const QImage &b)
{
    // -1 can never equal 0 or exceed a positive bound, so a size mismatch fails both kinds of
    // check that use this.
    if (a.size() != b.size())
        return -1;
    // Converting both makes every scan line a row of 32-bit QRgb words, whatever format the PNG
    // was read in.
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < left.height(); ++y) {
        const auto *l = reinterpret_cast<const QRgb *>(left.constScanLine(y));
        const auto *r = reinterpret_cast<const QRgb *>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x)
            count += (l[x] & 0xFFFFFF) != (r[x] & 0xFFFFFF) ? 1 : 0;
    }
    return count;
}

class CliRenderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Loading the demo map is shared by every test of the suite, so it happens once here
        // rather than in SetUp.
        cityFile = new QString(test::SmallDemoCityFile());
        map = new test::LoadedDemoMap(*cityFile);
    }
    static void TearDownTestSuite()
    {
        delete map;
        map = nullptr;
        delete cityFile;
        cityFile = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo(test::CliToolPath()).isExecutable()) << "build orientir-cli first";
        ASSERT_TRUE(folder.isValid());
        // More than 100 objects shows that the demo map really loaded before any picture is
        // compared.
        ASSERT_GT(map->project.ObjectCount(), 100);
    }

    QString OutFile(const QString &name) const { return folder.filePath(name); }

    // The picture the program paints of the same map in this process (language 0 Ukrainian, 1
    // Russian, as --lang takes them).
    static QImage Expected(const QSize &size, const TGisPoint &centre, double scale, int language)
    {
        // The int is cast straight to TGisLanguage, so 0 and 1 must match the values --lang takes.
        const QImage picture =
            RenderProjectImage(map->project, size, centre, scale, static_cast<TGisLanguage>(language));
        return picture.convertToFormat(QImage::Format_RGB32);
    }

    // Exact: 17 significant digits read back as the same number.
    static QString CentreText(const TGisPoint &p)
    {
        // Any shorter form could round the centre, and the tool would then paint a view shifted
        // from the one Expected paints.
        return QString::number(p.X, 'g', 17) + u',' + QString::number(p.Y, 'g', 17);
    }

    // The middle of the first building with a house number.
    static TGisPoint NumberedHouse()
    {
        // Objects are scanned in project order, and the first building with a non-blank house
        // number after trimming wins, so every test that uses it views the same spot.
        for (int i = 0; i < map->project.ObjectCount(); ++i) {
            const auto *house = dynamic_cast<const TGisZdanie *>(map->project.GetObject(i));
            if (house && !house->GetHouseNumber().trimmed().isEmpty())
                return RectCenter(house->Bounds());
        }
        // Without a numbered house the test fails but goes on with the city's middle, so the
        // remaining checks still run.
        ADD_FAILURE() << "the city has no house numbers";
        return ExtentCentre();
    }

    static TGisPoint ExtentCentre()
    {
        const TGisRect &extent = map->project.Extent();
        // The centre of the extent is the midpoint of its two corners; --whole views are centred
        // there.
        return Midpoint(extent.TopLeft, extent.BottomRight);
    }

    static inline QString *cityFile = nullptr;
    static inline test::LoadedDemoMap *map = nullptr;
    QTemporaryDir folder;
};

QJsonObject Summary(const QByteArray &out)
{
    QJsonParseError error{};
    // Surrounding whitespace, such as the final newline, is trimmed before parsing; a parse
    // failure prints the whole output.
    const QJsonDocument document = QJsonDocument::fromJson(out.trimmed(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << out.toStdString();
    return document.object();
}

// One successful render: the arguments given to the tool and the view the test paints itself to
// compare.
struct RenderCase
{
    const char *name;
    QStringList arguments; // besides --db and --out
    QSize size;
    // When true, the expected picture is centred on the extent and scaled by WholeExtentScale, and
    // centre and scale are ignored.
    bool whole;
    TGisPoint centre; // unused for the whole city
    double scale;
    int language;
};

TEST_F(CliRenderTest, PaintsTheSamePixelsAsTheProgram)
{
    const TGisPoint middle = ExtentCentre();
    const TGisPoint house = NumberedHouse();
    const QString centre = CentreText(middle);
    const QString nearHouse = CentreText(house);
    // The first case omits --size and --lang, so 1024x768 and language 1 are the defaults; the
    // fourth uses the --option=value forms.
    const RenderCase cases[] = {
        {"whole city, default size and language",
         {QStringLiteral("--whole")},
         QSize(1024, 768),
         true,
         {},
         0,
         1},
        {"whole city in a tall picture, Ukrainian",
         {QStringLiteral("--whole"), QStringLiteral("--size"), QStringLiteral("300x700"),
          QStringLiteral("--lang"), QStringLiteral("0")},
         QSize(300, 700),
         true,
         {},
         0,
         0},
        {"street level with names and house numbers, Ukrainian",
         {QStringLiteral("--center"), nearHouse, QStringLiteral("--scale"), QStringLiteral("4000"),
          QStringLiteral("--size"), QStringLiteral("640x480"), QStringLiteral("--lang"), QStringLiteral("0")},
         QSize(640, 480),
         false,
         house,
         4000,
         0},
        {"street level, Russian",
         {QStringLiteral("--center=") + nearHouse, QStringLiteral("--scale=4000"),
          QStringLiteral("--size=640x480")},
         QSize(640, 480),
         false,
         house,
         4000,
         1},
        {"a scale that is rounded",
         {QStringLiteral("--center"), centre, QStringLiteral("--scale"), QStringLiteral("11249")},
         QSize(1024, 768),
         false,
         middle,
         11249,
         1},
        {"a scale below the least one",
         {QStringLiteral("--center"), centre, QStringLiteral("--scale"), QStringLiteral("10")},
         QSize(1024, 768),
         false,
         middle,
         10,
         1},
    };
    for (const RenderCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case writes the same file, which is removed at the end of the case so the next one
        // must write it again.
        const QString out = OutFile(QStringLiteral("map.png"));
        QStringList arguments{QStringLiteral("render"), QStringLiteral("--db"), *cityFile,
                              QStringLiteral("--out"), out};
        arguments += c.arguments;
        const test::CliRun run = RunCli(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.errorText.toStdString();

        QImage written(out, "PNG");
        ASSERT_FALSE(written.isNull());
        EXPECT_EQ(written.size(), c.size);
        written = written.convertToFormat(QImage::Format_RGB32);

        const TGisPoint centrePoint = c.whole ? middle : c.centre;
        // Expected is painted from the unrounded scale (11249, 10), so pixel equality holds only
        // when in-process painting rounds and limits the scale the same way the tool does.
        const double scale = c.whole ? WholeExtentScale(map->project, c.size) : c.scale;
        const QImage expected = Expected(c.size, centrePoint, scale, c.language);
        EXPECT_EQ(DifferingPixels(written, expected), 0);
        // More than one pixel in 50 must differ from the background: for 1024x768 that is more
        // than 15728.
        EXPECT_GT(InkedPixels(written, map->project.BackgroundColor().rgb()),
                  c.size.width() * c.size.height() / 50);

        // The summary names the scale after rounding and limiting, as the paint used it.
        const QJsonObject summary = Summary(run.out);
        const double usedScale = summary.value(QStringLiteral("scale")).toDouble();
        EXPECT_EQ(std::fmod(usedScale, 500.0), 0.0);
        EXPECT_GE(usedScale, 2000);
        // The scale used is the request, raised to at least 2000 and rounded to the nearest 500:
        // 11249 becomes 11000 (off by 249) and 10 becomes 2000.
        EXPECT_LE(std::fabs(usedScale - std::max(scale, 2000.0)), 250.0);
        EXPECT_EQ(summary.value(QStringLiteral("objects")).toInt(), map->project.ObjectCount());
        EXPECT_GT(summary.value(QStringLiteral("drawn")).toInt(), 0);
        // Only the street-level cases at 4000 must produce labels.
        if (c.scale == 4000) { // house numbers and street names
            EXPECT_GT(summary.value(QStringLiteral("labels")).toInt(), 0);
        }
        ASSERT_TRUE(QFile::remove(out));
    }
}

// --antialias paints as the View menu's smooth drawing does: the program's picture with the option
// on, which differs from the plain one.
TEST_F(CliRenderTest, AntialiasPaintsTheSmoothPicture)
{
    const TGisPoint house = NumberedHouse();
    const QString out = OutFile(QStringLiteral("smooth.png"));
    const test::CliRun run = RunCli(
        {QStringLiteral("render"), QStringLiteral("--db"), *cityFile, QStringLiteral("--out"), out,
         QStringLiteral("--center"), CentreText(house), QStringLiteral("--scale"), QStringLiteral("4000"),
         QStringLiteral("--size"), QStringLiteral("640x480"), QStringLiteral("--antialias")});
    ASSERT_EQ(run.exitCode, 0) << run.errorText.toStdString();
    QImage written(out, "PNG");
    ASSERT_FALSE(written.isNull());
    written = written.convertToFormat(QImage::Format_RGB32);

    // No --lang is given, so the tool paints in Russian, and the comparison painter is the same
    // apart from smoothing.
    TGisMapPainter smooth;
    smooth.SetAntialiased(true);
    const QImage expected =
        RenderProjectImage(map->project, QSize(640, 480), house, 4000, TGisLanguage::Russian, smooth)
            .convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(DifferingPixels(written, expected), 0);
    // More than 1000 differing pixels from the plain picture show that the switch actually changes
    // the drawing.
    EXPECT_GT(DifferingPixels(written, Expected(QSize(640, 480), house, 4000, 1)), 1000);
}

TEST_F(CliRenderTest, TheWholeCityIsTheExtentFittedAndCentred)
{
    const QString whole = OutFile(QStringLiteral("whole.png"));
    const test::CliRun wholeRun =
        RunCli({QStringLiteral("render"), QStringLiteral("--db"), *cityFile, QStringLiteral("--whole"),
                QStringLiteral("--size"), QStringLiteral("800x600"), QStringLiteral("--out"), whole});
    ASSERT_EQ(wholeRun.exitCode, 0) << wholeRun.errorText.toStdString();
    const QJsonObject summary = Summary(wholeRun.out);
    // The scale is read back from the summary because the test does not compute the fit itself.
    const double scale = summary.value(QStringLiteral("scale")).toDouble();

    // The whole city at that scale shows every object, all but the smallest parts inside the picture.
    const TGisRect &extent = map->project.Extent();
    // Map units per pixel at 96 pixels per inch and 0.0254 per inch: a scale of 20000 gives about
    // 5.29 units per pixel.
    const double unitsPerPixel = scale * 0.0254 / 96;
    // The extent may overflow the picture by at most 5% on either side, and must fill at least 95%
    // of one of them, so the fit is neither too loose nor too tight.
    EXPECT_LE((extent.Right() - extent.Left()) / unitsPerPixel, 800 * 1.05);
    EXPECT_LE((extent.Top() - extent.Bottom()) / unitsPerPixel, 600 * 1.05);
    EXPECT_GE(std::max((extent.Right() - extent.Left()) / unitsPerPixel / 800,
                       (extent.Top() - extent.Bottom()) / unitsPerPixel / 600),
              0.95);

    // The same picture comes from a view centred on the extent at that scale; a view elsewhere
    // differs.
    const TGisPoint middle = ExtentCentre();
    const QString centred = OutFile(QStringLiteral("centred.png"));
    const test::CliRun centredRun =
        RunCli({QStringLiteral("render"), QStringLiteral("--db"), *cityFile, QStringLiteral("--center"),
                CentreText(middle), QStringLiteral("--scale"), QString::number(scale),
                QStringLiteral("--size"), QStringLiteral("800x600"), QStringLiteral("--out"), centred});
    ASSERT_EQ(centredRun.exitCode, 0) << centredRun.errorText.toStdString();
    // Whole and centred renders at the same size and scale must be identical, which shows that
    // --whole is nothing more than that view.
    EXPECT_EQ(DifferingPixels(QImage(whole), QImage(centred)), 0);

    const QString moved = OutFile(QStringLiteral("moved.png"));
    const test::CliRun movedRun = RunCli(
        {QStringLiteral("render"), QStringLiteral("--db"), *cityFile, QStringLiteral("--center"),
         CentreText(MakePoint(middle.X + 1000, middle.Y)), QStringLiteral("--scale"), QString::number(scale),
         QStringLiteral("--size"), QStringLiteral("800x600"), QStringLiteral("--out"), moved});
    ASSERT_EQ(movedRun.exitCode, 0) << movedRun.errorText.toStdString();
    EXPECT_GT(DifferingPixels(QImage(whole), QImage(moved)), 0);
}

TEST_F(CliRenderTest, BadArgumentsAreUsageErrorsAndWriteNothing)
{
    const QString out = OutFile(QStringLiteral("bad.png"));
    struct BadCase
    {
        const char *name;
        QStringList arguments; // besides --db
        const char *mentioned; // a word the message must contain
    };
    // Every case must exit 64, name the word in its message, print nothing to standard output and
    // leave no file; all cases share one output path.
    const BadCase cases[] = {
        {"neither whole nor centre", {QStringLiteral("--out"), out}, "--whole"},
        {"whole and centre",
         {QStringLiteral("--whole"), QStringLiteral("--center"), QStringLiteral("1,2"),
          QStringLiteral("--scale"), QStringLiteral("5000"), QStringLiteral("--out"), out},
         "--whole"},
        {"centre without scale",
         {QStringLiteral("--center"), QStringLiteral("1,2"), QStringLiteral("--out"), out},
         "--scale"},
        {"scale without centre",
         {QStringLiteral("--scale"), QStringLiteral("5000"), QStringLiteral("--out"), out},
         "--center"},
        {"three numbers for the centre",
         {QStringLiteral("--center"), QStringLiteral("1,2,3"), QStringLiteral("--scale"),
          QStringLiteral("5000"), QStringLiteral("--out"), out},
         "--center"},
        {"words for the centre",
         {QStringLiteral("--center"), QStringLiteral("north,east"), QStringLiteral("--scale"),
          QStringLiteral("5000"), QStringLiteral("--out"), out},
         "--center"},
        {"a scale of zero",
         {QStringLiteral("--center"), QStringLiteral("1,2"), QStringLiteral("--scale"), QStringLiteral("0"),
          QStringLiteral("--out"), out},
         "--scale"},
        {"a scale that is not a number",
         {QStringLiteral("--center"), QStringLiteral("1,2"), QStringLiteral("--scale"), QStringLiteral("big"),
          QStringLiteral("--out"), out},
         "--scale"},
        {"an empty size",
         {QStringLiteral("--whole"), QStringLiteral("--size"), QStringLiteral("0x10"),
          QStringLiteral("--out"), out},
         "--size"},
        {"a size of one number",
         {QStringLiteral("--whole"), QStringLiteral("--size"), QStringLiteral("100"), QStringLiteral("--out"),
          out},
         "--size"},
        {"a size beyond the limit",
         {QStringLiteral("--whole"), QStringLiteral("--size"), QStringLiteral("100000x10"),
          QStringLiteral("--out"), out},
         "--size"},
        {"a third language",
         {QStringLiteral("--whole"), QStringLiteral("--lang"), QStringLiteral("2"), QStringLiteral("--out"),
          out},
         "--lang"},
        {"no output file", {QStringLiteral("--whole")}, "--out"},
        {"a value for the whole switch",
         {QStringLiteral("--whole=yes"), QStringLiteral("--out"), out},
         "--whole"},
        {"a stray word",
         {QStringLiteral("--whole"), QStringLiteral("city"), QStringLiteral("--out"), out},
         "city"},
        {"an unknown option",
         {QStringLiteral("--whole"), QStringLiteral("--zoom"), QStringLiteral("2"), QStringLiteral("--out"),
          out},
         "--zoom"},
    };
    for (const BadCase &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList arguments{QStringLiteral("render"), QStringLiteral("--db"), *cityFile};
        arguments += c.arguments;
        const test::CliRun run = RunCli(arguments);
        EXPECT_EQ(run.exitCode, 64);
        EXPECT_TRUE(run.errorText.contains(QLatin1StringView(c.mentioned))) << run.errorText.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        // No case may create the file, so a file left by one case would also fail every later
        // case.
        EXPECT_FALSE(QFileInfo::exists(out));
    }
}

TEST_F(CliRenderTest, DatabaseAndFileFailuresWriteNothing)
{
    const QString out = OutFile(QStringLiteral("map.png"));
    const QString missing = OutFile(QStringLiteral("missing.fdb"));
    // A missing database exits 2 and names the path, before any output file is made.
    const test::CliRun noDatabase = RunCli({QStringLiteral("render"), QStringLiteral("--db"), missing,
                                            QStringLiteral("--whole"), QStringLiteral("--out"), out});
    EXPECT_EQ(noDatabase.exitCode, 2);
    EXPECT_TRUE(noDatabase.errorText.contains(missing)) << noDatabase.errorText.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out));

    const QString unreachable = OutFile(QStringLiteral("no-such-folder/map.png"));
    // A folder that does not exist makes the write fail with exit 1, and the message names the
    // full path.
    const test::CliRun noFolder = RunCli({QStringLiteral("render"), QStringLiteral("--db"), *cityFile,
                                          QStringLiteral("--whole"), QStringLiteral("--out"), unreachable});
    EXPECT_EQ(noFolder.exitCode, 1);
    EXPECT_TRUE(noFolder.errorText.contains(unreachable)) << noFolder.errorText.toStdString();
    EXPECT_FALSE(QFileInfo::exists(unreachable));
}

} // namespace
