/*
 * Tests TResultRowPainter attached to a TGisObjList, covering row layout, painted pixels and mouse
 * handling. The fixture sets up a 240 x 400 list with the panel's font, text colour, state images
 * and two button pictures. It then attaches the painter, whose BannerInList callback reads banner
 * bytes from a hash that tests fill before showing rows. Show hands rows to the list, lays them
 * out and selects one. The tests then read the computed Rects, render the list into a magenta
 * image, or send synthetic mouse events and inspect the hot index, area, cursor, tooltip and
 * callbacks.
 */
#include "directory/ResultRowPainter.h"

#include "directory/DirectoryPictures.h"
#include "directory/GisObjList.h"

#include <QApplication>
#include <QBuffer>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>
#include <memory>

namespace {

// A result list as the information panel has it: Arial 11 pixels in dark grey, the row-state
// images and the two button pictures, measured and painted by the row painter.
class RowPainterTest : public ::testing::Test
{
protected:
    static constexpr int W = 240;
    static constexpr int H = 400;

    void SetUp() override
    {
        // A fresh list is made for every test, and the painter is attached only after the list's
        // font, images and button pictures are set.
        list = std::make_unique<TGisObjList>();
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(11);
        list->setFont(font);
        list->SetTextColor(QColor(51, 51, 51));
        list->SetImgList(directorypictures::RubTreeImages());
        list->SetButtonPic(0, directorypictures::InfoButtonPicture());
        list->SetButtonPic(1, directorypictures::FotoButtonPicture());
        list->resize(W, H);
        // QHash::value returns an empty QByteArray for codes never inserted, so those rows have no
        // banner.
        painter.BannerInList = [this](int code) { return banners.value(code); };
        painter.Attach(*list);
    }

    static TGisResultRec Enterprise(int code, const QString &name)
    {
        TGisResultRec row;
        row.Kind = rkPred;
        row.PredCode = code;
        row.Name = name;
        return row;
    }

    static TGisResultRec Street(const QString &name)
    {
        TGisResultRec row;
        row.Kind = rkUlica;
        row.Name = name;
        return row;
    }

    static TGisResultRec FullCard(int code)
    {
        TGisResultRec row = Enterprise(code, QStringLiteral("Аптека"));
        row.Expanded = true;
        row.HasInfo = true;
        row.HasFoto = true;
        row.Comment = QStringLiteral("Круглосуточно.");
        row.Rubs = {{11, QStringLiteral("Аптеки")}, {12, QStringLiteral("Медицина")}};
        row.Address = QStringLiteral("ул. Шевченко, 12");
        row.Phone = QStringLiteral("22-33-44");
        row.Fax = QStringLiteral("22-33-45");
        row.EMail = QStringLiteral("apteka@example.com");
        row.Web = QStringLiteral("www.example.com");
        return row;
    }

    // The order matters: the results come first, Relayout then computes every row's Rects, and the
    // selection is made on the laid-out rows.
    void Show(const TGisResultArray &rows, int selected = 0)
    {
        list->SetResults(rows);
        list->Relayout();
        list->SelectItem(selected);
    }

    const TGisResultRec &Row(int i) const { return list->Items()[static_cast<size_t>(i)]; }
    // Bottoms are inclusive, so a head spanning 0..17 is 18 pixels high.
    int RowHeight(int i) const { return Row(i).Rects[rrtAll].bottom - Row(i).Rects[rrtAll].top + 1; }

    QImage Paint() const
    {
        QImage image(W, H, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        list->render(&image);
        return image;
    }

    // This encodes a filled image as BMP bytes, the form the banner callback returns.
    static QByteArray Bitmap(int width, int height, const QColor &color)
    {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "BMP");
        return bytes;
    }

    // Whether a pixel of exactly that colour lies in the rectangle.
    static bool HasColor(const QImage &image, const QRect &area, const QColor &color)
    {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixelColor(x, y) == color)
                    return true;
        return false;
    }

    // Whether a grey pixel (all channels equal) at most that light lies in the rectangle: text in
    // black or grey, whose smoothed edges leave only its stems at the full colour.
    static bool HasGreyInk(const QImage &image, const QRect &area, int lightest)
    {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() == c.green() && c.green() == c.blue() && c.red() <= lightest)
                    return true;
            }
        }
        return false;
    }

    // This is the line height of the font the list uses for that part of a card.
    int LineHeight(GisResultRectType part) const { return QFontMetrics(list->AreaFont(part).Font).height(); }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        // Releases and moves carry no held buttons, while presses and double clicks carry the
        // given one. A move event also reports NoButton as its own button.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove
                                             ? Qt::MouseButtons()
                                             : Qt::MouseButtons(button);
        QMouseEvent event(type, QPointF(at), list->mapToGlobal(QPointF(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(list.get(), &event);
    }

    std::unique_ptr<TGisObjList> list;
    TResultRowPainter painter;
    QHash<int, QByteArray> banners;
};

// --- Heights ---

TEST_F(RowPainterTest, RowHeightsFollowTheRule)
{
    // Banner 9 holds bytes that are no picture, yet the cases expect it to add the same 44 pixels
    // as a real banner.
    banners.insert(2, Bitmap(100, 50, Qt::green));
    banners.insert(9, QByteArrayLiteral("not a picture"));
    TGisResultRec open = Enterprise(3, QStringLiteral("Открытая"));
    open.Expanded = true;
    TGisResultRec openBanner = open;
    openBanner.PredCode = 2;
    TGisResultRec address = open;
    address.Address = QStringLiteral("ул. Шевченко, 12");
    TGisResultRec rubrics = open;
    rubrics.Rubs = {{1, QStringLiteral("А")}, {2, QStringLiteral("Б")}, {3, QStringLiteral("В")}};
    TGisResultRec phoneAndWeb = open;
    phoneAndWeb.Phone = QStringLiteral("1");
    phoneAndWeb.Web = QStringLiteral("w");

    const int adr = LineHeight(rrtAdr);
    // One rubric line is the rubric font's height plus 3.
    const int rub = QFontMetrics(list->AreaFont(rrtRubs).Font).height() + 3;
    const struct
    {
        const char *name;
        TGisResultRec row;
        int height;
    } cases[] = {
        {"street", Street(QStringLiteral("ул. Садовая")), 18},
        {"closed card", Enterprise(1, QStringLiteral("Закрытая")), 18},
        {"closed card with a list banner", Enterprise(2, QStringLiteral("Баннер")), 18 + 44},
        {"closed card whose banner is no picture", Enterprise(9, QStringLiteral("Битый")), 18 + 44},
        {"open card without parts", open, 30},
        {"open card: the banner is not shown", openBanner, 30},
        // Head, 4 above the address, the address, 12 below the last line.
        {"open card with an address", address, 18 + 4 + adr + 12},
        {"open card with three rubrics", rubrics, 18 + 4 + 3 * rub + 12},
        {"open card with a phone and a site", phoneAndWeb,
         18 + 4 + LineHeight(rrtPhone) + 4 + LineHeight(rrtWeb) + 12},
    };
    // Worked heights: a closed row is its 18-pixel head, and a list banner adds 44. An open card
    // with no parts is 18 + 12 = 30, and an open card ignores its banner.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Show({c.row});
        EXPECT_EQ(RowHeight(0), c.height);
        EXPECT_EQ(Row(0).Rects[rrtHead], (TRect{0, 0, W - 1, 17}));
        EXPECT_EQ(Row(0).RubLineHeight, rub);
    }
}

TEST_F(RowPainterTest, AnOpenCardStacksItsPartsBelowTheComment)
{
    Show({FullCard(1), Street(QStringLiteral("next"))});
    const TGisResultRec &row = Row(0);
    // The comment wraps between x 23 and W - 24 and is 5 pixels higher than its text.
    const int commentHeight = QFontMetrics(list->AreaFont(rrtText).Font)
                                  .boundingRect(QRect(0, 0, W - 24 - 23, 1000), Qt::TextWordWrap, row.Comment)
                                  .height() +
                              5;
    // The comment starts 4 lines below the head's bottom (17 + 4 = 21), and its right edge is one
    // pixel left of the other parts' W - 23.
    EXPECT_EQ(row.Rects[rrtText], (TRect{23, 21, W - 24, 21 + commentHeight}));
    int above = row.Rects[rrtText].bottom;
    const struct
    {
        GisResultRectType part;
        int height;
    } lines[] = {{rrtRubs, 2 * row.RubLineHeight}, {rrtAdr, LineHeight(rrtAdr)},
                 {rrtPhone, LineHeight(rrtPhone)}, {rrtFax, LineHeight(rrtFax)},
                 {rrtMail, LineHeight(rrtMail)},   {rrtWeb, LineHeight(rrtWeb)}};
    for (const auto &line : lines) {
        SCOPED_TRACE(line.part);
        // Each part starts 4 lines below the bottom of the part above, so the parts stack in the
        // order rubrics, address, phone, fax, mail, web.
        EXPECT_EQ(row.Rects[line.part], (TRect{23, above + 4, W - 23, above + 4 + line.height}));
        above = row.Rects[line.part].bottom;
    }
    // A 12-line margin closes the card, the body runs from 18 to that bottom, and the next row
    // starts one line further down.
    EXPECT_EQ(row.Rects[rrtAll].bottom, above + 12);
    EXPECT_EQ(row.Rects[rrtBody], (TRect{0, 18, W - 1, above + 12}));
    EXPECT_EQ(Row(1).Rects[rrtAll].top, above + 13) << "the next row starts below";
}

TEST_F(RowPainterTest, EmptyPartsOfAnOpenCardTakeNoSpace)
{
    TGisResultRec row = Enterprise(1, QStringLiteral("Без адреса"));
    row.Expanded = true;
    row.Phone = QStringLiteral("22-33-44");
    Show({row});
    const TGisResultRec &shown = Row(0);
    // Empty parts collapse to zero height at the head's bottom, 17, with no gap added. The first
    // present part, the phone, starts at 17 + 4 = 21, and the empty web part sits at the phone's
    // bottom.
    EXPECT_EQ(shown.Rects[rrtText], (TRect{23, 17, W - 24, 17}));
    EXPECT_EQ(shown.Rects[rrtRubs], (TRect{23, 17, W - 23, 17}));
    EXPECT_EQ(shown.Rects[rrtAdr], (TRect{23, 17, W - 23, 17}));
    EXPECT_EQ(shown.Rects[rrtPhone], (TRect{23, 21, W - 23, 21 + LineHeight(rrtPhone)}));
    EXPECT_EQ(shown.Rects[rrtWeb].top, shown.Rects[rrtPhone].bottom);
    EXPECT_TRUE(shown.Rects[rrtWeb].isEmpty());
}

// --- Head geometry ---

TEST_F(RowPainterTest, SignAndButtonsSitInTheHead)
{
    TGisResultRec both = Enterprise(1, QStringLiteral("Обе кнопки"));
    both.HasInfo = true;
    both.HasFoto = true;
    TGisResultRec photoOnly = Enterprise(2, QStringLiteral("Фото"));
    photoOnly.HasFoto = true;
    Show({both, photoOnly, Street(QStringLiteral("Улица"))});

    // 8 x 8 images: left 11 - 4, top (17 - 8) div 2, right and bottom inclusive.
    EXPECT_EQ(Row(0).Rects[rrtSign], (TRect{7, 4, 14, 11}));
    EXPECT_EQ(Row(1).Rects[rrtSign], (TRect{7, 22, 14, 29}));
    // Info 15 x 15: right edge at head right - 7.
    const int infoRight = W - 1 - 7;
    EXPECT_EQ(Row(0).Rects[rrtInfo], (TRect{infoRight - 15, 1, infoRight, 16}));
    // Photo 18 x 13: right edge at info left - 9, or at head right - 9.
    EXPECT_EQ(Row(0).Rects[rrtFoto], (TRect{infoRight - 15 - 9 - 18, 2, infoRight - 15 - 9, 15}));
    // A row without the info flag gets a default TRect, not just an empty one.
    EXPECT_EQ(Row(1).Rects[rrtInfo], TRect{});
    EXPECT_EQ(Row(1).Rects[rrtFoto], (TRect{W - 1 - 9 - 18, 20, W - 1 - 9, 33}));
    // Other rows have no sign and no buttons.
    EXPECT_TRUE(Row(2).Rects[rrtSign].isEmpty());
    EXPECT_EQ(Row(2).Rects[rrtInfo], TRect{});
    EXPECT_EQ(Row(2).Rects[rrtFoto], TRect{});
}

// --- Pixels ---

TEST_F(RowPainterTest, TheSelectedHeadShadesAndItsNameIsRed)
{
    TGisResultRec marked = Enterprise(2, QStringLiteral("Помеченная"));
    marked.Marked = true;
    Show({Enterprise(1, QStringLiteral("Выбранная")), marked, Enterprise(3, QStringLiteral("Обычная"))});
    const QImage image = Paint();
    // x 180 lies right of the names and left of the buttons.
    const int x = 180; // right of the names, left of the buttons

    // 15 gradient lines from $EBEAF9 towards $FAFAFE: red 249 stays, green and blue step by 1.
    EXPECT_EQ(image.pixelColor(x, 0), QColor(249, 234, 235));
    EXPECT_EQ(image.pixelColor(x, 7), QColor(249, 241, 242));
    EXPECT_EQ(image.pixelColor(x, 14), QColor(249, 248, 249));
    // The separator at head bottom - 2.
    EXPECT_EQ(image.pixelColor(x, 15), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(x, 16), QColor(100, 100, 100));
    EXPECT_EQ(image.pixelColor(x, 17), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(0, 16), QColor(100, 100, 100));
    EXPECT_EQ(image.pixelColor(W - 2, 16), QColor(100, 100, 100));
    EXPECT_NE(image.pixelColor(W - 1, 16), QColor(100, 100, 100)) << "the separator ends before W - 1";
    // Unselected heads are white.
    EXPECT_EQ(image.pixelColor(x, 18), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(x, 36 + 5), QColor(Qt::white));

    const struct
    {
        int row;
        QColor name;
    } names[] = {{0, QColor(220, 59, 50)}, {1, QColor(100, 100, 220)}, {2, QColor(100, 100, 100)}};
    for (const auto &n : names) {
        SCOPED_TRACE(n.row);
        const QRect text(23, n.row * 18, 130, 14);
        EXPECT_TRUE(HasColor(image, text, n.name));
        for (const auto &other : names) {
            if (other.row != n.row) {
                EXPECT_FALSE(HasColor(image, text, other.name));
            }
        }
        EXPECT_FALSE(HasColor(image, QRect(15, n.row * 18, 8, 15), n.name)) << "the name starts at x 23";
    }
}

TEST_F(RowPainterTest, SignsShowClosedOpenAndSelected)
{
    TGisResultRec open = Enterprise(2, QStringLiteral("Открытая"));
    open.Expanded = true;
    Show({Enterprise(1, QStringLiteral("Закрытая")), open, Enterprise(3, QStringLiteral("Третья"))});
    list->SelectItem(2);
    const QImage image = Paint();
    const forms::ImageList images = directorypictures::RubTreeImages();
    const struct
    {
        int row;
        int image;
    } signs[] = {{0, 0}, {1, 1}, {2, 4}};
    for (const auto &s : signs) {
        SCOPED_TRACE(s.row);
        const TRect &sign = Row(s.row).Rects[rrtSign];
        const QImage expected = images.Pixmap(s.image).toImage();
        // Every opaque pixel of the image is there.
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                if (qAlpha(expected.pixel(x, y)) == 255) {
                    EXPECT_EQ(image.pixel(sign.left + x, sign.top + y), expected.pixel(x, y))
                        << x << "," << y;
                }
            }
        }
    }
}

TEST_F(RowPainterTest, ButtonPicturesAreDrawnAtTheirRectangles)
{
    TGisResultRec row = Enterprise(1, QStringLiteral("Кнопки"));
    row.HasInfo = true;
    row.HasFoto = true;
    Show({row, Street(QStringLiteral("Улица"))});
    list->SelectItem(1);
    const QImage image = Paint();
    for (const auto &[part, index] : {std::pair{rrtInfo, 0}, std::pair{rrtFoto, 1}}) {
        const TRect &area = Row(0).Rects[part];
        const QImage picture = list->ButtonPic(index);
        // Comparing the picture's centre pixel at the rectangle's left-top offset shows the
        // picture was drawn unscaled at that rectangle.
        const int cx = picture.width() / 2;
        const int cy = picture.height() / 2;
        EXPECT_EQ(image.pixel(area.left + cx, area.top + cy), picture.pixel(cx, cy)) << part;
    }
}

TEST_F(RowPainterTest, AClosedCardShowsItsBannerBelowTheHead)
{
    const QColor banner(10, 200, 30);
    banners.insert(1, Bitmap(100, 60, banner));
    banners.insert(2, QByteArrayLiteral("BM but no bitmap"));
    Show({Enterprise(1, QStringLiteral("С баннером")), Enterprise(2, QStringLiteral("Битый баннер"))});
    const QImage image = Paint();
    // Body lines 18..61; the banner fills them less 3 at the bottom, cut to 41 lines.
    EXPECT_EQ(image.pixelColor(0, 18), banner);
    EXPECT_EQ(image.pixelColor(99, 58), banner);
    EXPECT_NE(image.pixelColor(100, 30), banner) << "the banner is only 100 pixels wide";
    EXPECT_EQ(image.pixelColor(50, 59), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(50, 60), QColor(100, 100, 100));
    // A banner that is not a picture is not drawn: the body stays white.
    EXPECT_EQ(image.pixelColor(50, 62 + 30), QColor(Qt::white));
    EXPECT_EQ(RowHeight(1), 62);
}

TEST_F(RowPainterTest, AnOpenCardWritesItsLinksInTheLinkColour)
{
    Show({FullCard(1)});
    const QImage image = Paint();
    const TGisResultRec &row = Row(0);
    const QColor link(0, 51, 255);
    // Rubrics, mail and web are written in the link colour (0, 51, 255). Address, phone, fax and
    // comment show only grey ink of 60 or darker.
    for (GisResultRectType part : {rrtRubs, rrtMail, rrtWeb}) {
        SCOPED_TRACE(part);
        EXPECT_TRUE(HasColor(image, row.Rects[part].toQRect(), link));
    }
    for (GisResultRectType part : {rrtAdr, rrtPhone, rrtFax, rrtText}) {
        SCOPED_TRACE(part);
        EXPECT_FALSE(HasColor(image, row.Rects[part].toQRect(), link));
        EXPECT_TRUE(HasGreyInk(image, row.Rects[part].toQRect(), 60));
    }
    // "сайт: " is in the list's own font and colour, left of the address in the link colour.
    const TRect &web = row.Rects[rrtWeb];
    const int prefix = QFontMetrics(list->font()).horizontalAdvance(QStringLiteral("сайт: "));
    // The prefix is in the list colour (51, 51, 51), and the 120 limit leaves room for smoothed
    // edges.
    EXPECT_TRUE(HasGreyInk(image, QRect(web.left, web.top, prefix, web.bottom - web.top), 120));
    EXPECT_FALSE(HasColor(image, QRect(web.left, web.top, prefix - 1, web.bottom - web.top), link));
    // The card ends with the row separator.
    EXPECT_EQ(image.pixelColor(100, row.Rects[rrtAll].bottom - 1), QColor(100, 100, 100));
}

TEST_F(RowPainterTest, FittedTextMovesTheLeftEdgeAndStopsAtTheRight)
{
    QImage image(100, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(Qt::black);
    // DrawFittedText moves area.left right by the text's advance. Once the text reaches past the
    // right edge, left exceeds right, the rectangle is empty, and later calls draw nothing. All
    // ink stays clipped between x 10 and 60.
    TRect area{10, 0, 60, 20};
    DrawFittedText(p, QStringLiteral("ab"), area);
    EXPECT_EQ(area.left, 10 + QFontMetrics(font).horizontalAdvance(QStringLiteral("ab")));
    DrawFittedText(p, QStringLiteral("a long text past the edge"), area);
    const int after = area.left;
    EXPECT_GT(after, 60);
    DrawFittedText(p, QStringLiteral("more"), area);
    EXPECT_EQ(area.left, after) << "an empty rectangle draws and moves nothing";
    p.end();
    EXPECT_FALSE(HasColor(image, QRect(60, 0, 40, 20), Qt::black)) << "clipped to the rectangle";
    EXPECT_FALSE(HasColor(image, QRect(0, 0, 10, 20), Qt::black));
}

// --- Mouse ---

TEST_F(RowPainterTest, TheSignOpensTheCardWithoutAClickWhileTheNameReportsAClick)
{
    Show({Enterprise(1, QStringLiteral("Первая")), Enterprise(2, QStringLiteral("Вторая"))});
    std::vector<std::pair<int, GisResultRectType>> clicks;
    list->OnClickItem = [&](TGisObjList &, int item, GisResultRectType part) {
        clicks.emplace_back(item, part);
    };

    Mouse(QEvent::MouseButtonPress, QPoint(10, 18 + 7)); // the sign of row 1
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_TRUE(Row(1).Expanded);
    EXPECT_TRUE(clicks.empty());

    // A press on a name selects that row and reports (row, rrtHead) without expanding it.
    Mouse(QEvent::MouseButtonPress, QPoint(60, 8)); // the name of row 0
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_FALSE(Row(0).Expanded);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], std::make_pair(0, rrtHead));

    // Only the left button acts, so a right press neither changes the selection nor collapses row
    // 1.
    Mouse(QEvent::MouseButtonPress, QPoint(10, 18 + 7), Qt::RightButton);
    EXPECT_TRUE(Row(1).Expanded) << "other buttons do nothing";
    EXPECT_EQ(list->ItemIndex(), 0);
}

TEST_F(RowPainterTest, HitTestFindsThePartTheRubricLineTheCursorAndTheHint)
{
    Show({FullCard(1), Street(QStringLiteral("ул. Садовая"))});
    const TGisResultRec &row = Row(0);
    // Moving one rubric line down from the rubrics' top, plus one pixel, lands on the second
    // rubric, so HotRub becomes 1.
    const QPoint secondRubric(30, row.Rects[rrtRubs].top + row.RubLineHeight + 1);
    const struct
    {
        const char *name;
        QPoint at;
        GisResultRectType area;
        bool hand;
    } cases[] = {
        {"sign", QPoint(10, 7), rrtSign, true},
        {"info", QPoint(row.Rects[rrtInfo].left + 3, 6), rrtInfo, true},
        {"photo", QPoint(row.Rects[rrtFoto].left + 3, 6), rrtFoto, true},
        {"name", QPoint(60, 6), rrtHead, false},
        {"comment", QPoint(30, row.Rects[rrtText].top + 2), rrtText, false},
        {"rubric", secondRubric, rrtRubs, true},
        {"address", QPoint(30, row.Rects[rrtAdr].top + 1), rrtAdr, false},
        {"phone", QPoint(30, row.Rects[rrtPhone].top + 1), rrtPhone, false},
        {"fax", QPoint(30, row.Rects[rrtFax].top + 1), rrtFax, false},
        {"mail", QPoint(30, row.Rects[rrtMail].top + 1), rrtMail, true},
        {"web", QPoint(30, row.Rects[rrtWeb].top + 1), rrtWeb, true},
        {"card margin", QPoint(5, row.Rects[rrtAdr].top + 1), rrtBody, false},
    };
    // The hand cursor shows over the sign, the buttons, the rubrics, mail and web; every other
    // part shows an arrow. Every point of the card gives the row's name as its tooltip. x 5 lies
    // left of the parts at 23, so it is reported as rrtBody.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Mouse(QEvent::MouseMove, c.at);
        EXPECT_EQ(list->HotIndex(), 0);
        EXPECT_EQ(list->HotArea(), c.area);
        EXPECT_EQ(list->cursor().shape(), c.hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
        EXPECT_EQ(list->toolTip(), QStringLiteral("Аптека"));
    }
    Mouse(QEvent::MouseMove, secondRubric);
    EXPECT_EQ(list->HotRub(), 1);

    const int streetTop = Row(1).Rects[rrtAll].top;
    Mouse(QEvent::MouseMove, QPoint(60, streetTop + 5));
    EXPECT_EQ(list->HotIndex(), 1);
    EXPECT_EQ(list->toolTip(), QStringLiteral("ул. Садовая"));
    // A point below all rows gives hot index -1 and area rrtAll.
    Mouse(QEvent::MouseMove, QPoint(60, H - 5));
    EXPECT_EQ(list->HotIndex(), -1) << "below the rows";
    EXPECT_EQ(list->HotArea(), rrtAll);
}

TEST_F(RowPainterTest, ADoubleClickGoesToTheSelectedRow)
{
    Show({Street(QStringLiteral("А")), Street(QStringLiteral("Б"))});
    std::vector<int> goTo;
    list->OnGoTo = [&](TGisObjList &, int item) { goTo.push_back(item); };
    // y 20 lies in row 1's head. The press selects that row, and the double click then passes
    // index 1 to OnGoTo.
    Mouse(QEvent::MouseButtonPress, QPoint(60, 20));
    Mouse(QEvent::MouseButtonRelease, QPoint(60, 20));
    Mouse(QEvent::MouseButtonDblClick, QPoint(60, 20));
    EXPECT_EQ(goTo, std::vector<int>{1});
}

} // namespace
