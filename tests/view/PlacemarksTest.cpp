/*
 * Tests placemarks (TGisSigns) and result marks (TGisMarks) drawn on a live map view from
 * MapViewTest. PlacemarksTest points the settings file and a notes file into a temporary
 * directory. It installs a TGisNotes whose clock returns the fixture's fixed time, so the expiry
 * of temporary notes can be compared exactly, and MakeSigns hands a TGisSigns built on the test
 * icons to the view. MarksTest installs a TGisMarks with the beacon picture. Tests write the file
 * first, then create the object, then show the map.
 */
#include "view/Placemarks.h"

#include "MapViewFixture.h"
#include "base/Cp1251.h"
#include "base/Settings.h"
#include "view/GisNotes.h"
#include "view/PlacemarksPictures.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

using viewtest::MapViewTest;

// The icons of the tests: icon k is a plain square of its own colour.
forms::ImageList TestIcons()
{
    forms::ImageList icons(19, 19);
    for (int k = 0; k < 19; ++k) {
        QImage icon(19, 19, QImage::Format_ARGB32);
        // Icon k is filled with (10k, 0, 200), so icon 5 is (50, 0, 200), the colour checked at
        // 640.
        icon.fill(QColor(10 * k, 0, 200));
        icons.Add(icon);
    }
    return icons;
}

// A placemark line whose stored point (-10976, 3468) is the map point (10000, 10000), the centre
// of the test map; one whose stored point (1000, 2000) is the map point (21976, 8532).
const QByteArray kCentreLine = "3;4482;12434;12590;222;15420;\xC0\xEF\xF2\xE5\xEA\xE0; \xE2\xF5\xEE\xE4";
const QByteArray kFarLine = "5;3434;3708;3159;111;2333;far";

class PlacemarksTest : public MapViewTest
{
protected:
    void SetUp() override
    {
        MapViewTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        SetSettingsFilePath(dir.filePath(QStringLiteral("orientir.ini")));
        auto owned = std::make_unique<TGisNotes>(view, dir.filePath(QStringLiteral("notes.txt")));
        notes = owned.get();
        // Captures this, so each call returns the current value of now; a test can move now and
        // later notes see the new time.
        notes->Clock = [this] { return now; };
        view->SetNotes(std::move(owned));
    }
    void TearDown() override
    {
        // host is reset while the settings path still points at the temporary file, so anything
        // torn down with it still reads the test's settings.
        host.reset();
        SetSettingsFilePath(QString());
        MapViewTest::TearDown();
    }

    QString SignsPath() const { return dir.filePath(QStringLiteral("signs.txt")); }
    void WriteSigns(const QByteArray &bytes)
    {
        QFile file(SignsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QByteArray ReadSigns() const
    {
        QFile file(SignsPath());
        // Returns empty bytes when the file cannot be opened, so a missing file compares equal to
        // an empty expected result.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The view owns the object; the returned pointer is good only until the view's placemarks are
    // replaced, so 696 calls MakeSigns again instead of reusing an earlier pointer.
    TGisSigns *MakeSigns()
    {
        auto owned = std::make_unique<TGisSigns>(view, SignsPath(), TestIcons());
        TGisSigns *signs = owned.get();
        view->SetPlacemarks(std::move(owned));
        return signs;
    }

    QTemporaryDir dir;
    TGisNotes *notes = nullptr;
    // A fixed UTC time makes ExpiresAt at 666 exactly now plus 5 seconds.
    QDateTime now = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
};

TEST_F(PlacemarksTest, APlacemarkShowsItsIconAtItsPointOnlyAt10000AndBelow)
{
    WriteSigns(kFarLine + "\r\n");
    TGisSigns *signs = MakeSigns();
    ASSERT_EQ(signs->SignCount(), 1);
    const struct
    {
        double scale;
        bool shown;
    } cases[] = {{10000, true}, {5000, true}, {10500, false}, {50000, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scale);
        ShowAt(c.scale, MakePoint(21976, 8532));
        const QImage picture = Box()->grab().toImage();
        const QPoint centre = view->MapToScreen(MakePoint(21976, 8532));
        const MapSignRec sign = signs->GetSign(0);
        EXPECT_TRUE(PointsEqual(sign.Position, MakePoint(21976, 8532)));
        if (c.shown) {
            // A 19-pixel icon centred on its point spans 9 + 1 + 9 pixels, so its rectangle starts
            // 9 pixels left of and above the point.
            EXPECT_EQ(sign.ScreenRect, QRect(centre.x() - 9, centre.y() - 9, 19, 19));
            EXPECT_EQ(picture.pixelColor(centre), QColor(50, 0, 200)); // icon 5
            EXPECT_EQ(signs->SignAt(centre), 0);
        } else {
            EXPECT_TRUE(sign.ScreenRect.isEmpty());
            EXPECT_NE(picture.pixelColor(centre), QColor(50, 0, 200));
            EXPECT_EQ(signs->SignAt(centre), -1);
        }
    }
    // Scrolled out of the view: not drawn, not clickable.
    ShowAt(10000, MakePoint(10000, 10000));
    // The placemark lies 11976 m east of the centre; at 1:10000, about 2.65 m per pixel, that is
    // about 4500 pixels away, far outside the view, so it has no screen rectangle.
    EXPECT_TRUE(signs->GetSign(0).ScreenRect.isEmpty());
}

TEST_F(PlacemarksTest, AClickOnAPlacemarkShowsItsTextAsATemporaryNote)
{
    WriteSigns(kCentreLine + "\r\n");
    MakeSigns();
    ShowAt(10000);
    // Hit areas come from drawing, so the view is repainted before the click.
    Box()->repaint(); // placemarks are clickable where they were drawn
    view->SetNotesHidden(true);
    const QPoint centre = view->MapToScreen(MakePoint(10000, 10000));
    Click(centre);
    ASSERT_EQ(notes->NoteCount(), 1);
    const TGisNote *note = notes->NoteAt(0);
    EXPECT_EQ(note->Lines(), QStringList{QStringLiteral("Аптека; вход")});
    EXPECT_TRUE(note->Temporary);
    EXPECT_EQ(note->ExpiresAt, now.addSecs(5));
    // Showing a placemark's text turns hidden notes back on.
    EXPECT_FALSE(view->NotesHidden());
    // Hidden placemarks take no click.
    view->SetSignsHidden(true);
    Box()->repaint();
    // With placemarks hidden, the click creates no second note.
    Click(centre + QPoint(0, 60));
    EXPECT_EQ(notes->NoteCount(), 1);
}

TEST_F(PlacemarksTest, TheFileIsRewrittenOnlyWhenTheSettingsAskAndKeepsItsCodesAndTexts)
{
    const QByteArray file = kCentreLine + "\r\n\r\n" + kFarLine + "\r\n";
    // Only the setting value "1" rewrites the file; an empty value and "0" leave the original
    // bytes, blank line included.
    for (const QString &flag : {QString(), QStringLiteral("0"), QStringLiteral("1")}) {
        SCOPED_TRACE(flag.toStdString());
        WriteSigns(file);
        WriteSetting(SettingKey::SaveSigns, flag);
        TGisSigns *signs = MakeSigns();
        ShowAt(10000); // decodes the positions
        MapSignRec changed = signs->GetSign(1);
        changed.SignText = QStringLiteral("Кафе; терраса");
        signs->PutSign(1, changed);
        // The placemarks are released here; with the setting at "1", the file comes out without
        // its blank line, the first line unchanged and the second line keeping its code with the
        // new text.
        view->SetPlacemarks(nullptr);
        if (flag == u"1") {
            EXPECT_EQ(ReadSigns(), kCentreLine + "\r\n" + "5;3434;3708;3159;111;2333;" +
                                       EncodeCp1251(QStringLiteral("Кафе; терраса")) + "\r\n");
        } else {
            EXPECT_EQ(ReadSigns(), file);
        }
    }
    // Read back: the same points, the text whole.
    TGisSigns *signs = MakeSigns();
    ASSERT_EQ(signs->SignCount(), 2);
    EXPECT_EQ(signs->GetSign(1).SignText, QStringLiteral("Кафе; терраса"));
    // SyncSign gives the positions without showing the map.
    signs->SyncSign(0);
    signs->SyncSign(1);
    EXPECT_TRUE(PointsEqual(signs->GetSign(0).Position, MakePoint(10000, 10000)));
    EXPECT_TRUE(PointsEqual(signs->GetSign(1).Position, MakePoint(21976, 8532)));
    // An index past the two signs returns a record with kind 0.
    EXPECT_EQ(signs->GetSign(7).SignKind, 0);
}

// --- Result marks ---

class MarksTest : public MapViewTest
{
protected:
    void SetUp() override
    {
        MapViewTest::SetUp();
        auto owned = std::make_unique<TGisMarks>(view, placemarkpictures::MayakPicture());
        marks = owned.get();
        view->SetResultMarks(std::move(owned));
    }
    TGisMarks *marks = nullptr;
};

TEST_F(MarksTest, MarksStandOnTheCentresOfTheRowsObjects)
{
    // The entry with 999 gets a zero position but keeps its second number 5, and MarksBounds
    // leaves it out. From the other two points, top = 10550 (the larger X), left = 10000 (the
    // smaller Y), bottom = 10000 and right = 11000.
    marks->FillMarks({{201, 0}, {999, 5}, {202, 7}});
    ASSERT_EQ(marks->MarkCount(), 3);
    EXPECT_TRUE(PointsEqual(marks->Mark(0).Position, MakePoint(10000, 10000)));
    EXPECT_TRUE(IsZeroPoint(marks->Mark(1).Position));
    EXPECT_EQ(marks->Mark(1).PredCode, 5);
    EXPECT_TRUE(PointsEqual(marks->Mark(2).Position, MakePoint(10550, 11000)));
    const TGisRect bounds = marks->MarksBounds();
    EXPECT_TRUE(PointsEqual(bounds.TopLeft, MakePoint(10550, 10000)));
    EXPECT_TRUE(PointsEqual(bounds.BottomRight, MakePoint(10000, 11000)));
    ShowAt(10000);
    const QPoint at = view->MapToScreen(MakePoint(10000, 10000));
    // A 15 x 25 picture centred on its point spans 7 + 1 + 7 across and 12 + 1 + 12 down.
    EXPECT_EQ(marks->MarkRect(0), QRect(at.x() - 7, at.y() - 12, 15, 25));
    // The beacon's red band is drawn where the mark stands.
    const QImage picture = Box()->grab().toImage();
    int red = 0;
    // Counts strongly red pixels in the column through the mark; more than 3 shows the band is
    // there.
    for (int y = at.y() - 12; y <= at.y() + 12; ++y)
        red += picture.pixelColor(at.x(), y).red() > 180 && picture.pixelColor(at.x(), y).green() < 90;
    EXPECT_GT(red, 3);
    marks->ClearMarks();
    EXPECT_TRUE(IsZeroRect(marks->MarksBounds()));
}

TEST_F(MarksTest, ShowingOneResultCentresItAndSeveralAreFittedWithAMargin)
{
    ShowAt(20000, MakePoint(9500, 9000));
    // A single mark is centred and the scale is kept.
    marks->ShowMarksOnMap({{202, 1}});
    EXPECT_EQ(view->Scale(), 20000);
    EXPECT_TRUE(viewtest::Near(view->GetCenter(), MakePoint(10550, 11000), 1e-6));

    marks->ShowMarksOnMap({{201, 1}, {202, 2}});
    // The two marks 1000 apart across, with a fifth of that on each side: they span 5/7 of the width.
    const QPoint a = view->MapToScreen(MakePoint(10000, 10000));
    const QPoint b = view->MapToScreen(MakePoint(10550, 11000));
    // (The scale is then rounded to a multiple of 500.)
    EXPECT_NEAR(b.x() - a.x(), W * 5 / 7, 25);
    EXPECT_LT(view->Scale(), 20000);
    EXPECT_TRUE(Box()->rect().contains(a) && Box()->rect().contains(b));
    EXPECT_TRUE(viewtest::Near(view->GetCenter(), MakePoint(10275, 10500), UnitsPerPixelH() * 2));

    const double scale = view->Scale();
    const TGisPoint centre = view->GetCenter();
    // Entries without objects have no position, so the view keeps both its scale and its centre.
    marks->ShowMarksOnMap({{998, 1}, {999, 2}});
    EXPECT_EQ(view->Scale(), scale);
    EXPECT_TRUE(viewtest::Near(view->GetCenter(), centre, 1e-9));
}

TEST_F(MarksTest, AClickOnAMarkNamesItsRow)
{
    ShowAt(10000);
    marks->FillMarks({{202, 1}, {201, 2}, {999, 3}});
    Box()->repaint();
    QSignalSpy clicked(view, &TMapView::ResultMarkClicked);
    // The entry with 201 stands at (10000, 10000), the point clicked here.
    Click(view->MapToScreen(MakePoint(10000, 10000)));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][0].toInt(), 1);
    // The row without an object has no mark; there the click is the select tool's.
    QSignalSpy info(view, &TMapView::InfoClicked);
    Click(QPoint(5 * W / 6, H / 2) + QPoint(-30, 30));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(info.count(), 1);
}

} // namespace
