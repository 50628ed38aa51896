/*
 * A radial menu widget. RebuildFlower lays out a centre circle and m_itemsCount petals on a ring,
 * and it also computes their union region and bounding square. The setters for count and radii
 * clamp the value and rebuild, while the image setters only repaint. Pointer moves set
 * m_activeItem through ItemUnderPos, and paintEvent draws each circle from the two image lists. A
 * left press on a circle emits ItemClicked; other presses are ignored so that the parent window
 * sees them.
 */
#include "view/FlowerMenu.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

TFlowerMenu::TFlowerMenu(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    RebuildFlower();
}

void TFlowerMenu::SetItemsCount(int count)
{
    count = std::max(count, 4);
    // An unchanged value skips the rebuild and repaint.
    if (count == m_itemsCount)
        return;
    m_itemsCount = count;
    RebuildFlower();
}

void TFlowerMenu::SetCenterRadius(int radius)
{
    radius = std::max(radius, 10);
    if (radius == m_centerRadius)
        return;
    m_centerRadius = radius;
    RebuildFlower();
}

void TFlowerMenu::SetItemRadius(int radius)
{
    radius = std::max(radius, 10);
    if (radius == m_itemRadius)
        return;
    m_itemRadius = radius;
    RebuildFlower();
}

void TFlowerMenu::SetFirstItemNum(int number)
{
    // Zero and negatives become 1; nothing is rebuilt because nothing here reads the value.
    m_firstItemNum = number <= 0 ? 1 : number;
}

void TFlowerMenu::SetBackImages(const forms::ImageList &images)
{
    m_backImages = images;
    update();
}

void TFlowerMenu::SetItemImages(const forms::ImageList &images)
{
    m_itemImages = images;
    update();
}

void TFlowerMenu::SetActiveItem(int item)
{
    if (item == m_activeItem)
        return;
    m_activeItem = item;
    update();
    setFocus(Qt::MouseFocusReason);
}

void TFlowerMenu::RebuildFlower()
{
    // Halves round to even (the default rounding mode), so the same numbers give the same flower
    // everywhere.
    const auto roundEven = [](double value) { return static_cast<int>(std::nearbyint(value)); };
    // Neighbouring petal centres on a ring of radius R lie 2·R·sin(π/n) apart, so R = r/sin(π/n)
    // makes petals of radius r just touch, and minus 3 makes them overlap. For the defaults n=7,
    // r=21: 21/0.4339 ≈ 48.40, minus 3 gives 45.40, and c = round(66.40) = 66.
    const double ring = m_itemRadius / std::sin(std::numbers::pi / m_itemsCount) - 3;
    const int c = roundEven(m_itemRadius + ring);

    m_circles.assign(static_cast<size_t>(m_itemsCount) + 1, TFlowerCircle{});
    m_circles[0] = {c, c, m_centerRadius};
    for (int i = 0; i < m_itemsCount; ++i) {
        // x grows with sin and y shrinks with cos, so i=0 lands straight above the centre, at (66,
        // 66−45) = (66, 21) for the defaults. Rising angles then run clockwise on screen, where y
        // points down.
        const double a = 2 * std::numbers::pi / m_itemsCount * i;
        m_circles[static_cast<size_t>(i) + 1] = {c + roundEven(ring * std::sin(a)),
                                                 c - roundEven(ring * std::cos(a)), m_itemRadius};
    }

    m_allRegions = QRegion();
    for (const TFlowerCircle &circle : m_circles)
        m_allRegions += QRegion(circle.X - circle.Radius, circle.Y - circle.Radius, 2 * circle.Radius,
                                2 * circle.Radius, QRegion::Ellipse);
    // Truncated, not rounded: (45.40+21)·2 = 132.8 gives 132, which is exactly c plus the rounded
    // ring plus r (66+45+21).
    m_allRegSize = static_cast<int>((ring + m_itemRadius) * 2);
    update();
}

int TFlowerMenu::ItemUnderPos(QPoint p) const
{
    for (size_t i = 0; i < m_circles.size(); ++i) {
        const TFlowerCircle &circle = m_circles[i];
        const double dx = circle.X - p.x();
        const double dy = circle.Y - p.y();
        // For integer radii, truncating a non-negative distance gives the same answer as comparing
        // d < Radius. The centre is tested first, and where petals overlap the lower index wins.
        if (static_cast<int>(std::sqrt(dy * dy + dx * dx)) < circle.Radius)
            return static_cast<int>(i);
    }
    return -1;
}

void TFlowerMenu::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int bw = m_backImages.Width();
    const int bh = m_backImages.Height();
    const int iw = m_itemImages.Width();
    const int ih = m_itemImages.Height();
    for (size_t i = 0; i < m_circles.size(); ++i) {
        const TFlowerCircle &circle = m_circles[i];
        const int item = static_cast<int>(i);
        // Background 0/1 is for the centre and 2/3 for a petal; the highlighted image is one
        // higher.
        const int back = (item == 0 ? 0 : 2) + (item == m_activeItem ? 1 : 0);
        m_backImages.Draw(painter, circle.X - bw / 2, circle.Y - bh / 2, back);
        // Item picture i goes with petal i; the centre gets none.
        if (item >= 1)
            m_itemImages.Draw(painter, circle.X - iw / 2, circle.Y - ih / 2, item);
    }
}

void TFlowerMenu::mouseMoveEvent(QMouseEvent *event)
{
    SetActiveItem(ItemUnderPos(event->position().toPoint()));
}

void TFlowerMenu::mousePressEvent(QMouseEvent *event)
{
    // Ignored so that the event goes on to the parent widget.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    SetActiveItem(ItemUnderPos(event->position().toPoint()));
    if (m_activeItem == -1) {
        event->ignore(); // the window that holds the flower decides about a press beside it
        return;
    }
    Q_EMIT ItemClicked(m_activeItem);
}

void TFlowerMenu::leaveEvent(QEvent *)
{
    SetActiveItem(-1);
}
