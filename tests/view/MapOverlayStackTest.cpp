#include "view/MapOverlayStack.h"

#include "map/GisViewport.h"

#include <QImage>
#include <QPainter>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The slots bottom to top, as the map view documents them.
constexpr TMapOverlaySlot kDocumentedOrder[] = {
    TMapOverlaySlot::Placemarks,      TMapOverlaySlot::MeasureLine, TMapOverlaySlot::Notes,
    TMapOverlaySlot::Logos,           TMapOverlaySlot::ResultMarks, TMapOverlaySlot::ZoomBox,
    TMapOverlaySlot::DiagnosticLabel,
};
constexpr int kSlots = static_cast<int>(std::size(kDocumentedOrder));
constexpr int kSide = 160;
constexpr QPoint kCentre(kSide / 2, kSide / 2);
const QColor kBackground(Qt::white);

QColor SlotColour(int position)
{
    static const QColor colours[kSlots] = {{200, 0, 0},   {0, 150, 0},   {0, 0, 200}, {200, 200, 0},
                                           {0, 200, 200}, {200, 0, 200}, {90, 60, 30}};
    return colours[position];
}

// Half the side of the square of the overlay at this position: the later, the smaller.
int HalfSide(int position)
{
    return 10 * (kSlots - position) + 5;
}

// A square round the centre of the picture in one colour; records its deletion.
class SquareOverlay : public TMapOverlay
{
public:
    SquareOverlay(QColor colour, int half, QStringList *deleted = nullptr, QString name = QString())
        : m_colour(colour), m_half(half), m_deleted(deleted), m_name(std::move(name))
    {}
    ~SquareOverlay() override
    {
        if (m_deleted)
            m_deleted->append(m_name);
    }
    void Paint(QPainter &painter, const TGisViewport &) override
    {
        painter.fillRect(QRect(kCentre.x() - m_half, kCentre.y() - m_half, 2 * m_half, 2 * m_half), m_colour);
    }
    bool HasContent() const override { return m_hasContent; }
    void SetHasContent(bool has) { m_hasContent = has; }

private:
    QColor m_colour;
    int m_half;
    QStringList *m_deleted;
    QString m_name;
    bool m_hasContent = true;
};

// The stack with a square in every slot, put in from the top slot down so that the order of
// insertion cannot stand in for the order of the slots.
class OverlayStackTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = kSlots - 1; i >= 0; --i) {
            auto square = std::make_unique<SquareOverlay>(SlotColour(i), HalfSide(i));
            squares[i] = square.get();
            stack.Set(kDocumentedOrder[i], std::move(square));
        }
    }

    QImage PaintStack() const
    {
        QImage image(kSide, kSide, QImage::Format_RGB32);
        image.fill(kBackground);
        QPainter painter(&image);
        stack.Paint(painter, TGisViewport());
        painter.end();
        return image;
    }

    // A pixel inside the square at this position and outside every smaller one.
    static QPoint InRingOf(int position) { return kCentre - QPoint(HalfSide(position) - 2, 0); }

    TMapOverlayStack stack;
    SquareOverlay *squares[kSlots] = {};
};

TEST_F(OverlayStackTest, EachSlotPaintsOverTheSlotsBeforeIt)
{
    const QImage image = PaintStack();
    // The diagnostic label's slot ends on top; every other overlay shows where only the ones
    // before it lie under the pixel.
    EXPECT_EQ(image.pixelColor(kCentre), SlotColour(kSlots - 1));
    for (int i = 0; i < kSlots; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(image.pixelColor(InRingOf(i)), SlotColour(i));
    }
    EXPECT_EQ(image.pixelColor(QPoint(1, 1)), kBackground);
}

TEST_F(OverlayStackTest, AHiddenOrEmptyOverlayLetsTheOneBelowShow)
{
    for (const bool hide : {true, false}) {
        for (int i = 0; i < kSlots; ++i) {
            SCOPED_TRACE(testing::Message() << (hide ? "hidden " : "empty ") << i);
            if (hide)
                stack.SetHidden(kDocumentedOrder[i], true);
            else
                squares[i]->SetHasContent(false);
            const QImage image = PaintStack();
            EXPECT_EQ(image.pixelColor(InRingOf(i)), i == 0 ? kBackground : SlotColour(i - 1));
            if (i + 1 < kSlots) {
                EXPECT_EQ(image.pixelColor(InRingOf(i + 1)), SlotColour(i + 1));
            }
            stack.SetHidden(kDocumentedOrder[i], false);
            squares[i]->SetHasContent(true);
        }
    }
}

// Clips, moves and colours the painter and leaves it so.
class UntidyOverlay : public TMapOverlay
{
public:
    void Paint(QPainter &painter, const TGisViewport &) override
    {
        painter.setClipRect(QRect(0, 0, 2, 2));
        painter.translate(1000, 1000);
        painter.setOpacity(0);
    }
};

TEST(OverlayStack, OneOverlaysPainterStateDoesNotReachTheNext)
{
    TMapOverlayStack stack;
    stack.Set(TMapOverlaySlot::Placemarks, std::make_unique<UntidyOverlay>());
    stack.Set(TMapOverlaySlot::Notes, std::make_unique<SquareOverlay>(Qt::blue, kSide / 2));
    QImage image(kSide, kSide, QImage::Format_RGB32);
    image.fill(kBackground);
    QPainter painter(&image);
    stack.Paint(painter, TGisViewport());
    painter.end();
    for (const QPoint p : {QPoint(0, 0), kCentre, QPoint(kSide - 1, kSide - 1)}) {
        SCOPED_TRACE(testing::Message() << p.x() << "," << p.y());
        EXPECT_EQ(image.pixelColor(p), QColor(Qt::blue));
    }
}

TEST(OverlayStack, ClearDeletesTheTopSlotFirstAndReplacingDeletesTheOldOverlay)
{
    QStringList deleted;
    TMapOverlayStack stack;
    for (int i = 0; i < kSlots; ++i)
        stack.Set(kDocumentedOrder[i],
                  std::make_unique<SquareOverlay>(Qt::red, 1, &deleted, QString::number(i)));
    stack.Set(TMapOverlaySlot::Notes,
              std::make_unique<SquareOverlay>(Qt::red, 1, &deleted, QStringLiteral("new")));
    EXPECT_EQ(deleted, QStringList{QStringLiteral("2")});
    deleted.clear();
    stack.Clear();
    EXPECT_EQ(deleted,
              (QStringList{QStringLiteral("6"), QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("3"),
                           QStringLiteral("new"), QStringLiteral("1"), QStringLiteral("0")}));
    for (const TMapOverlaySlot slot : kDocumentedOrder)
        EXPECT_EQ(stack.At(slot), nullptr);
}

} // namespace
