#pragma once

#include "forms/ImageList.h"

#include <QRegion>
#include <QWidget>

#include <vector>

// One round button of the flower, in client pixels.
struct TFlowerCircle
{
    int X = 0;
    int Y = 0;
    int Radius = 0;
};

// A flower of round buttons: a centre button with petals around it, petal 1 straight above and the
// others clockwise. The button under the pointer is highlighted; a left click on one reports its
// index (0 the centre, 1 to ItemsCount the petals).
class TFlowerMenu : public QWidget
{
    Q_OBJECT

public:
    explicit TFlowerMenu(QWidget *parent = nullptr);

    int ItemsCount() const { return m_itemsCount; }
    void SetItemsCount(int count); // below 4 becomes 4
    int CenterRadius() const { return m_centerRadius; }
    void SetCenterRadius(int radius); // below 10 becomes 10
    int ItemRadius() const { return m_itemRadius; }
    void SetItemRadius(int radius); // below 10 becomes 10
    // Kept for the form's sake; it changes nothing.
    int FirstItemNum() const { return m_firstItemNum; }
    void SetFirstItemNum(int number);

    // Button backgrounds: 0 centre, 1 centre highlighted, 2 petal, 3 petal highlighted.
    const forms::ImageList &BackImages() const { return m_backImages; }
    void SetBackImages(const forms::ImageList &images);
    // Petal pictures: picture i for petal i.
    const forms::ImageList &ItemImages() const { return m_itemImages; }
    void SetItemImages(const forms::ImageList &images);

    // The button under the pointer: 0 the centre, 1..ItemsCount a petal, -1 none.
    int ActiveItem() const { return m_activeItem; }
    void SetActiveItem(int item);

    // Entry 0 the centre, then the petals.
    const std::vector<TFlowerCircle> &Circles() const { return m_circles; }
    // The union of all button circles: the outline of the window that holds the flower.
    const QRegion &AllRegions() const { return m_allRegions; }
    // The side of the square that holds the flower.
    int AllRegWidth() const { return m_allRegSize; }
    int AllRegHeight() const { return m_allRegSize; }

    // The first button (centre first) whose circle holds p, or -1.
    int ItemUnderPos(QPoint p) const;

    void RebuildFlower();

Q_SIGNALS:
    // OnItemClick.
    void ItemClicked(int item);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int m_itemsCount = 7;
    int m_centerRadius = 14;
    int m_itemRadius = 21;
    int m_firstItemNum = 1;
    int m_activeItem = -1;
    forms::ImageList m_backImages;
    forms::ImageList m_itemImages;
    std::vector<TFlowerCircle> m_circles;
    QRegion m_allRegions;
    int m_allRegSize = 0;
};
