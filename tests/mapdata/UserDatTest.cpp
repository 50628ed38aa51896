/*
 * Tests reading the user data format into a project. UserDataItems splits a line into comma items.
 * ReadUserData and TUserDataReader turn layer lines ("$"), offset lines ("@") and object lines
 * ("*") into layers, styles and objects. LoadUserData reads user.dat from the current folder
 * depending on the LoadUserDat setting. Most tests build the file in memory with FileBytes and
 * pass it through Read, then check the result: the layers made, the skipped lines with 1-based
 * numbers, the object count and the line that stopped reading. The current user layer code and the
 * offset carry from line to line, so each object line depends on the layer and offset lines before
 * it.
 */
#include "mapdata/UserDat.h"

#include "base/Cp1251.h"
#include "base/Settings.h"
#include "map/GisLayers.h"
#include "map/GisObject.h"
#include "map/GisPointsText.h"
#include "map/GisProject.h"
#include "map/GisStandardStyles.h"
#include "tests/support/QtPrinters.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <vector>

namespace {

// A triangle as the object lines of the tests carry it.
const TGisPointArray Triangle = {MakePoint(1000, 2000), MakePoint(1100, 2000), MakePoint(1000, 2150)};

QString TriangleText()
{
    // The point text goes last on an object line; the tests compare the created objects' points
    // with Triangle's, shifted by any offset.
    return EncodePointsText(Triangle);
}

// The file's lines joined with CR LF and written in Windows-1251.
QByteArray FileBytes(const QStringList &lines)
{
    // No line break follows the last line.
    return EncodeCp1251(lines.join(QStringLiteral("\r\n")));
}

TUserDataResult Read(TGisProject &project, const QByteArray &bytes)
{
    // ReadUserData gets an already opened device; if opening failed the test records it and
    // reading still goes on, so the result checks fail as well.
    QBuffer buffer;
    buffer.setData(bytes);
    EXPECT_TRUE(buffer.open(QIODevice::ReadOnly));
    return ReadUserData(project, buffer);
}

std::vector<int> LayerCodes(const TUserDataResult &result)
{
    // Codes in the order the result lists them, so EXPECT_EQ compares the whole sequence.
    std::vector<int> codes;
    for (const TUserLayerEntry &layer : result.Layers)
        codes.push_back(layer.Code);
    return codes;
}

std::vector<int> SkippedLines(const TUserDataResult &result)
{
    // Line numbers are 1-based, as the tables' expected values show.
    std::vector<int> lines;
    for (const TUserDataSkip &skip : result.Skipped)
        lines.push_back(skip.Line);
    return lines;
}

// An empty item between two commas comes back as one space, so the items after it keep their
// places: "a,,,b" has two empty items and gives four entries. Single or double quotes group an
// item, keep the commas inside and are dropped. A line without commas is one item, and an empty
// line still gives one empty item, never none.
TEST(UserDataItems, DoubleCommasKeepTheirPlaceAndQuotesHoldCommas)
{
    const struct
    {
        QString line;
        QStringList items;
    } cases[] = {
        {QStringLiteral("$,250,,5"),
         {QStringLiteral("$"), QStringLiteral("250"), QStringLiteral(" "), QStringLiteral("5")}},
        {QStringLiteral("a,,,b"),
         {QStringLiteral("a"), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("b")}},
        {QStringLiteral("a,,,,b"),
         {QStringLiteral("a"), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "),
          QStringLiteral("b")}},
        {QStringLiteral("*,x,'Pond, north',kind"),
         {QStringLiteral("*"), QStringLiteral("x"), QStringLiteral("Pond, north"), QStringLiteral("kind")}},
        {QStringLiteral("\"a,b\",c"), {QStringLiteral("a,b"), QStringLiteral("c")}},
        {QStringLiteral("one"), {QStringLiteral("one")}},
        {QString(), {QString()}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(UserDataItems(c.line), c.items);
    }
}

// SetUp adds the standard styles first, so a layer's new style is counted after them (17 styles,
// code 16, in the test below).
class UserDatTest : public ::testing::Test
{
protected:
    void SetUp() override { AddStandardStyles(project); }

    const TGisStyle LayerStyle(int code) const
    {
        // A missing layer records a failure and yields a default style, so the test goes on
        // without dereferencing null.
        const TGisLayer *layer = project.Layers().FindLayer(code);
        EXPECT_NE(layer, nullptr) << "no layer " << code;
        return layer ? project.GetStyle(layer->StyleIndex()) : TGisStyle{};
    }

    TGisProject project;
};

TEST_F(UserDatTest, LayerLinesTable)
{
    // userLayer is the code current when reading stops: a layer line sets it even when it makes no
    // layer (code below 200, fewer than five items), and -1 stays when the only layer line is
    // rejected. skipped holds line numbers of rejected lines, endLine the line that stopped
    // reading or 0 when reading ran to the end. A code that overflows 32 bits or is no number
    // reads as 0, and no layer is made for it.
    const struct
    {
        const char *what;
        QStringList lines;
        int userLayer;
        std::vector<int> layers;
        std::vector<int> skipped;
        int endLine;
    } cases[] = {
        {"a user layer", {QStringLiteral("$,250,Мой слой,5,заметка")}, 250, {250}, {}, 0},
        {"code below 200: current code, no layer", {QStringLiteral("$,6,a,1,b")}, 6, {}, {}, 0},
        {"fewer than five items: no layer", {QStringLiteral("$,250,a")}, 250, {}, {}, 0},
        {"the last layer line is current",
         {QStringLiteral("$,250,a,1,b"), QStringLiteral("$,300,a,1,b")},
         300,
         {250, 300},
         {},
         0},
        {"an empty line ends the file",
         {QStringLiteral("$,250,a,1,b"), QString(), QStringLiteral("$,300,a,1,b")},
         250,
         {250},
         {},
         2},
        {"a line of one item ends the file",
         {QStringLiteral("$,250,a,1,b"), QStringLiteral("#"), QStringLiteral("$,300,a,1,b")},
         250,
         {250},
         {},
         2},
        {"comments and unknown lines are passed over",
         {QStringLiteral("#,a comment"), QStringLiteral("x,y"), QStringLiteral("$,250,a,1,b")},
         250,
         {250},
         {},
         0},
        {"a code beyond 32 bits reads as 0", {QStringLiteral("$,99999999999,a,1,b")}, 0, {}, {}, 0},
        {"a code that is not a number reads as 0", {QStringLiteral("$,abc,a,1,b")}, 0, {}, {}, 0},
        {"a quoted code", {QStringLiteral("$,'280',\"a, b\",1,b")}, 280, {280}, {}, 0},
        {"a negative pen width", {QStringLiteral("$,250,a,1,b,-1")}, -1, {}, {1}, 0},
        {"a pen width far too wide", {QStringLiteral("$,250,a,1,b,5000")}, -1, {}, {1}, 0},
        {"a pen colour beyond 32 bits", {QStringLiteral("$,250,a,1,b,2,99999999999")}, -1, {}, {1}, 0},
        {"a pen colour that is no colour", {QStringLiteral("$,250,a,1,b,2,305419896")}, -1, {}, {1}, 0},
        {"a pen style out of range", {QStringLiteral("$,250,a,1,b,2,0,7")}, -1, {}, {1}, 0},
        {"a brush style out of range", {QStringLiteral("$,250,a,1,b,2,0,0,0,8")}, -1, {}, {1}, 0},
        {"a damaged line between good ones",
         {QStringLiteral("$,250,a,1,b"), QStringLiteral("$,260,a,1,b,2,0,99"), QStringLiteral("$,270,a,1,b")},
         270,
         {250, 270},
         {2},
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A project per case, so layers of earlier cases don't count in LayerCount.
        TGisProject fresh;
        AddStandardStyles(fresh);
        const TUserDataResult result = Read(fresh, FileBytes(c.lines));
        EXPECT_TRUE(result.Read);
        EXPECT_EQ(result.UserLayerCode, c.userLayer);
        EXPECT_EQ(LayerCodes(result), c.layers);
        EXPECT_EQ(SkippedLines(result), c.skipped);
        EXPECT_EQ(result.EndLine, c.endLine);
        for (const int code : c.layers)
            EXPECT_NE(fresh.Layers().FindLayer(code), nullptr) << code;
        // The layer count equal to the expected list shows no layer came from a rejected or
        // low-code line.
        EXPECT_EQ(fresh.Layers().LayerCount(), static_cast<int>(c.layers.size()));
    }
}

TEST_F(UserDatTest, ALayerWithoutAPenWidthGetsATwoPixelGreenPenAndAClearBrush)
{
    const TUserDataResult result = Read(project, FileBytes({QStringLiteral("$,250,Мой слой,5,заметка")}));
    const TGisStyle style = LayerStyle(250);
    EXPECT_EQ(style.Pen.width(), 2);
    EXPECT_EQ(style.Pen.color(), QColor(0, 128, 0));
    EXPECT_EQ(style.Pen.style(), Qt::SolidLine);
    EXPECT_EQ(style.Brush.style(), Qt::NoBrush);
    // A style of its own after the standard ones, with the next code.
    EXPECT_EQ(project.StyleCount(), 17);
    EXPECT_EQ(style.Code, 16);
    // Items two to four land in Text1, Number and Text2 as they are, Cyrillic included.
    ASSERT_EQ(result.Layers.size(), 1u);
    EXPECT_EQ(result.Layers[0].Text1, QStringLiteral("Мой слой"));
    EXPECT_EQ(result.Layers[0].Number, 5);
    EXPECT_EQ(result.Layers[0].Text2, QStringLiteral("заметка"));
}

TEST_F(UserDatTest, PenAndBrushComeFromItemsSixToTen)
{
    // Width 3, colour 255 (red), style 1 (dash); brush colour 16711680 (blue), style 6 (cross).
    Read(project, FileBytes({QStringLiteral("$,260,a,1,b,3,255,1,16711680,6"),
                             QStringLiteral("$,270,a,1,b,4,65280"), QStringLiteral("$,280,a,1,b,,,5,,1")}));
    // Item six is the pen width, seven the pen colour, eight the pen style, nine the brush colour,
    // ten the brush style; 255 gives red and 65280 green, so a colour's lowest byte is red.
    const TGisStyle full = LayerStyle(260);
    EXPECT_EQ(full.Pen.width(), 3);
    EXPECT_EQ(full.Pen.color(), QColor(255, 0, 0));
    EXPECT_EQ(full.Pen.style(), Qt::DashLine);
    EXPECT_EQ(full.Brush.color(), QColor(0, 0, 255));
    EXPECT_EQ(full.Brush.style(), Qt::CrossPattern);
    // The items that are missing are 0: a black solid brush.
    const TGisStyle partial = LayerStyle(270);
    EXPECT_EQ(partial.Pen.width(), 4);
    EXPECT_EQ(partial.Pen.color(), QColor(0, 255, 0));
    // Brush style 0 reads as solid, so a missing brush style fills the area instead of leaving it
    // clear.
    EXPECT_EQ(partial.Brush.style(), Qt::SolidPattern);
    EXPECT_EQ(partial.Brush.color(), QColor(0, 0, 0));
    // Blank width: the default pen, the other fields as given (pen style 5, no pen, stays).
    const TGisStyle blank = LayerStyle(280);
    // An empty width item counts as absent, not as 0, so width and colour fall back to the
    // two-pixel green default; brush style 1 gives a clear brush.
    EXPECT_EQ(blank.Pen.width(), 2);
    EXPECT_EQ(blank.Pen.color(), QColor(0, 128, 0));
    EXPECT_EQ(blank.Pen.style(), Qt::NoPen);
    EXPECT_EQ(blank.Brush.style(), Qt::NoBrush);
}

TEST_F(UserDatTest, ALayerCodeMetAgainKeepsItsLayerAndAddsNoStyle)
{
    // A repeated code adds neither a layer nor a style and keeps the first line's width 3, yet
    // still makes 250 current.
    const int styles = project.StyleCount();
    const TUserDataResult result = Read(
        project, FileBytes({QStringLiteral("$,250,a,1,b,3,255"), QStringLiteral("$,250,c,2,d,7,65280")}));
    EXPECT_EQ(project.StyleCount(), styles + 1);
    EXPECT_EQ(project.Layers().LayerCount(), 1);
    EXPECT_EQ(LayerStyle(250).Pen.width(), 3);
    EXPECT_EQ(result.UserLayerCode, 250);
}

TEST_F(UserDatTest, OffsetLinesTable)
{
    // X and Y are items two and three. A missing item reads 0, and an item that is no number
    // ("abc", "5%") or overflows a double (1e400) reads 0 without spoiling the other. Quotes are
    // dropped and exponents are read, so 1.5e3 gives 1500.
    const struct
    {
        QString line;
        TGisPoint offset;
    } cases[] = {
        {QStringLiteral("@,100.5,-200"), MakePoint(100.5, -200)},
        {QStringLiteral("@,7"), MakePoint(7, 0)},
        {QStringLiteral("@,abc,3"), MakePoint(0, 3)},
        {QStringLiteral("@,1,5%"), MakePoint(1, 0)},
        {QStringLiteral("@,1e400,5"), MakePoint(0, 5)},
        {QStringLiteral("@,'12.25',\"-3\""), MakePoint(12.25, -3)},
        {QStringLiteral("@,1.5e3,2"), MakePoint(1500, 2)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // A new reader per case, so no offset carries over.
        TUserDataReader reader(project);
        ASSERT_TRUE(reader.ReadLine(c.line));
        EXPECT_EQ(reader.Offset().X, c.offset.X);
        EXPECT_EQ(reader.Offset().Y, c.offset.Y);
    }
}

TEST_F(UserDatTest, AnObjectLineBecomesAnObjectOfTheUserLayerMovedByTheOffset)
{
    // The offset 100, -50 is added to every point of the first object; the line "@,0,0" then
    // leaves the second in place. Item three is the caption, the pairs after it become tags, and
    // the last item is the point text; the quoted "3,5" stays one value. The second line's caption
    // item is empty and still gives an object.
    const QString hex = TriangleText();
    const TUserDataResult result =
        Read(project, FileBytes({QStringLiteral("$,250,a,1,b,3,255"), QStringLiteral("@,100,-50"),
                                 QStringLiteral("*,x,Пруд,kind,water,depth,'3,5',") + hex,
                                 QStringLiteral("@,0,0"), QStringLiteral("*,y,,") + hex}));
    EXPECT_EQ(result.Objects, 2);
    EXPECT_TRUE(result.Skipped.empty());
    const TGisLayer *layer = project.Layers().FindLayer(250);
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->Count(), 2);
    const TGisObject *moved = layer->Object(0);
    EXPECT_EQ(moved->LayerCode(), 250);
    // The object's Gpt is its layer's style index.
    EXPECT_EQ(moved->Gpt(), layer->StyleIndex());
    EXPECT_EQ(moved->Kind(), TGisKind::Poly);
    EXPECT_EQ(moved->Caption(), QStringLiteral("Пруд"));
    EXPECT_EQ(moved->Tags().Value(QStringLiteral("kind")), QStringLiteral("water"));
    EXPECT_EQ(moved->Tags().Value(QStringLiteral("depth")), QStringLiteral("3,5"));
    ASSERT_EQ(moved->PointCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(moved->GetPoint(i).X, Triangle[i].X + 100, 1e-9);
        EXPECT_NEAR(moved->GetPoint(i).Y, Triangle[i].Y - 50, 1e-9);
    }
    const TGisObject *still = layer->Object(1);
    EXPECT_NEAR(still->GetPoint(0).X, Triangle[0].X, 1e-9);
    // The project's objects and extent take both, the moved one where it was moved to.
    EXPECT_EQ(project.ObjectCount(), 2);
    // The moved triangle spans X 1100..1200 and Y 1950..2100, the still one X 1000..1100 and Y
    // 2000..2150; TopLeft takes the largest X and smallest Y, BottomRight the smallest X and
    // largest Y.
    EXPECT_EQ(project.Extent().TopLeft.X, 1200);
    EXPECT_EQ(project.Extent().TopLeft.Y, 1950);
    EXPECT_EQ(project.Extent().BottomRight.X, 1000);
    EXPECT_EQ(project.Extent().BottomRight.Y, 2150);
}

TEST_F(UserDatTest, ObjectLinesThatCannotBeUsedAreSkippedAndTheRestIsRead)
{
    const QString hex = TriangleText();
    const TUserDataResult result =
        Read(project, FileBytes({
                          QStringLiteral("*,x,before any layer,") + hex,          // 1: no user layer
                          QStringLiteral("$,6,a,1,b"),                            // 2: a map layer's code
                          QStringLiteral("*,x,under code 6,") + hex,              // 3: skipped
                          QStringLiteral("$,250,a,1,b"),                          // 4
                          QStringLiteral("*,x,broken,secret,1,0123456789ABCDEF"), // 5: not a point text
                          QStringLiteral("*,x,odd,ABC"),                          // 6: odd hex
                          QStringLiteral("*,x"),                             // 7: nothing after the two items
                          QStringLiteral("*,x,good,") + hex,                 // 8
                          QStringLiteral("$,260,a,1,b,2,0,42"),              // 9: damaged layer line
                          QStringLiteral("*,x,of the damaged layer,") + hex, // 10: skipped
                          QStringLiteral("$,270,a,1,b"),                     // 11
                          QStringLiteral("*,x,good too,") + hex,             // 12
                          QStringLiteral("@,1e308,0"),                       // 13
                          QStringLiteral("*,x,moved beyond any number,") +   // 14: skipped
                              EncodePointsText({MakePoint(1.7e308, 0)}),
                      }));
    EXPECT_EQ(SkippedLines(result), (std::vector<int>{1, 3, 5, 6, 7, 9, 10, 14}));
    EXPECT_EQ(result.Objects, 2);
    EXPECT_EQ(project.ObjectCount(), 2);
    ASSERT_NE(project.Layers().FindLayer(250), nullptr);
    ASSERT_NE(project.Layers().FindLayer(270), nullptr);
    EXPECT_EQ(project.Layers().FindLayer(250)->Object(0)->Caption(), QStringLiteral("good"));
    EXPECT_EQ(project.Layers().FindLayer(270)->Object(0)->Caption(), QStringLiteral("good too"));
    EXPECT_EQ(project.Layers().FindLayer(260), nullptr);
    EXPECT_EQ(result.UserLayerCode, 270);
    // Nothing of the skipped lines reached the project.
    EXPECT_FALSE(project.TagNames().contains(QStringLiteral("secret")));
    EXPECT_EQ(project.Extent().TopLeft.X, 1100);
}

TEST_F(UserDatTest, AnObjectUnderALayerLineWithoutStyleItemsGetsTheDefaultLayer)
{
    // A layer line of two items makes no layer but makes 250 current; the object line then creates
    // layer 250 with the default green pen.
    const TUserDataResult result =
        Read(project, FileBytes({QStringLiteral("$,250"), QStringLiteral("*,x,c,") + TriangleText()}));
    EXPECT_EQ(result.Objects, 1);
    EXPECT_EQ(LayerStyle(250).Pen.color(), QColor(0, 128, 0));
    EXPECT_EQ(project.Layers().FindLayer(250)->Count(), 1);
}

TEST_F(UserDatTest, WindowsCyrillicTextAndBareLineFeeds)
{
    QByteArray bytes =
        EncodeCp1251(QStringLiteral("$,250,Слой,1,b\n*,x,Ёлка и щука,") + TriangleText() + u'\n');
    // "$,250," is six bytes, so byte 6 is the first letter of the layer name, which shows the text
    // really is single-byte Windows-1251; bare line feeds still separate lines.
    ASSERT_EQ(bytes.at(6), static_cast<char>(0xD1)); // "С" in Windows-1251
    const TUserDataResult result = Read(project, bytes);
    ASSERT_EQ(result.Objects, 1);
    EXPECT_EQ(project.GetObject(0)->Caption(), QStringLiteral("Ёлка и щука"));
    EXPECT_EQ(result.Layers.at(0).Text1, QStringLiteral("Слой"));
}

TEST_F(UserDatTest, HugeLinesAndManyLinesEndNeitherTheReadingNorTheProgram)
{
    // A line of 1 MB that is no point text, a line beyond the line limit, then good lines.
    QByteArray bytes = "$,250,a,1,b\r\n*,x,big," + QByteArray(1024 * 1024, 'A') + "\r\n";
    bytes += "*,x,bigger," + QByteArray(UserDatMaxLineBytes + 10, '0') + "\r\n";
    bytes += EncodeCp1251(QStringLiteral("*,x,after,") + TriangleText()) + "\r\n";
    // 100 000 layer lines, each with a code of its own: the first ones make layers up to the
    // limit, the others are skipped.
    for (int i = 0; i < 100'000; ++i)
        bytes += "$," + QByteArray::number(1000 + i) + ",a,1,b\n";
    const TUserDataResult result = Read(project, bytes);
    EXPECT_EQ(result.Objects, 1);
    EXPECT_EQ(project.GetObject(0)->Caption(), QStringLiteral("after"));
    EXPECT_EQ(static_cast<int>(result.Layers.size()), UserDatMaxLayers);
    ASSERT_GE(result.Skipped.size(), 2u);
    EXPECT_EQ(result.Skipped[0].Line, 2);
    EXPECT_EQ(result.Skipped[1].Line, 3);
    EXPECT_TRUE(result.Skipped[1].Reason.contains(QStringLiteral("longer")))
        << result.Skipped[1].Reason.toStdString();
    // Every line is counted: the first four plus the 100 000 layer lines.
    EXPECT_EQ(result.LinesRead, 100'004);
    // The layer 250 of the first line is one of the layers the limit counts.
    EXPECT_EQ(static_cast<int>(result.Skipped.size()), 2 + 100'000 - (UserDatMaxLayers - 1));
}

TEST_F(UserDatTest, ManyObjectLinesAllBecomeObjects)
{
    // The layer limit doesn't hold objects back: 20 000 identical object lines each become an
    // object of layer 250.
    QByteArray bytes = "$,250,a,1,b\n";
    const QByteArray object = EncodeCp1251(QStringLiteral("*,x,o,") + TriangleText()) + "\n";
    for (int i = 0; i < 20'000; ++i)
        bytes += object;
    const TUserDataResult result = Read(project, bytes);
    EXPECT_EQ(result.Objects, 20'000);
    EXPECT_TRUE(result.Skipped.empty());
    EXPECT_EQ(project.Layers().FindLayer(250)->Count(), 20'000);
}

// The program's step: "user.dat" of the current folder, read only when "LoadUserDat" is 1.
class LoadUserDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // LoadUserData looks for user.dat in the current folder, so the temporary folder becomes
        // current and the settings file is pointed there, so WriteSetting writes into it; TearDown
        // puts both back.
        ASSERT_TRUE(dir.isValid());
        former = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        SetSettingsFilePath(dir.filePath(QStringLiteral("orientir.ini")));
        QFile file(dir.filePath(QStringLiteral("user.dat")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(FileBytes({QStringLiteral("$,250,a,1,b"), QStringLiteral("*,x,c,") + TriangleText()}));
    }
    void TearDown() override
    {
        // An empty path resets the settings file before the old current folder comes back.
        SetSettingsFilePath(QString());
        QDir::setCurrent(former);
    }

    QTemporaryDir dir;
    QString former;
};

TEST_F(LoadUserDataTest, OnlyALoadUserDatOfOneReadsTheFile)
{
    // Only 1, with surrounding spaces ignored, reads the file; no key, 0, "yes" and 2 leave the
    // project empty and UserLayerCode at -1. A setting written in one case stays for the next, so
    // the case without a key has to come first.
    const struct
    {
        const char *setting; // null: no key
        bool read;
    } cases[] = {{nullptr, false}, {"0", false}, {"yes", false}, {"2", false}, {"1", true}, {" 1 ", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(none)");
        if (c.setting)
            WriteSetting(SettingKey::LoadUserDat, QString::fromLatin1(c.setting));
        TGisProject project;
        const TUserDataResult result = LoadUserData(project);
        EXPECT_EQ(result.Read, c.read);
        EXPECT_EQ(project.ObjectCount(), c.read ? 1 : 0);
        EXPECT_EQ(result.UserLayerCode, c.read ? 250 : -1);
    }
    // The file is only read.
    QFile file(dir.filePath(QStringLiteral("user.dat")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(),
              FileBytes({QStringLiteral("$,250,a,1,b"), QStringLiteral("*,x,c,") + TriangleText()}));
}

TEST_F(LoadUserDataTest, AMissingFileReadsNothing)
{
    WriteSetting(SettingKey::LoadUserDat, QStringLiteral("1"));
    // With the setting 1 but no file, Read is false and no layer becomes current.
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("user.dat"))));
    TGisProject project;
    const TUserDataResult result = LoadUserData(project);
    EXPECT_FALSE(result.Read);
    EXPECT_EQ(result.UserLayerCode, -1);
}

} // namespace
