#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class TFlowerMenu;

// The radial menu's window: a borderless pop-up shaped like the flower it holds, opened centred on
// the pointer by a right click on the map. A click on a button runs its command through the main
// window's action of that name; Escape, a click beside the flower or any tool action closes it. It
// is made once and then only shown and hidden.
class TFlowerForm : public QWidget
{
    Q_OBJECT

public:
    // The main window's action of that name, or null.
    using ActionLookup = std::function<QAction *(const QString &)>;

    explicit TFlowerForm(ActionLookup actions, QWidget *parent = nullptr);

    TFlowerMenu *FlowerMenu() const { return m_flowerMenu; }

    // The action a button runs (0 the centre, 1..7 the petals); empty for no button.
    static QString ItemActionName(int item);

    // ShowFlowerMenu: the window centred on this screen point.
    void ShowAt(QPoint globalPos);

    // FlowerMenuItemClick.
    void FlowerMenuItemClick(int item);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    ActionLookup m_actions;
    TFlowerMenu *m_flowerMenu = nullptr;
};
