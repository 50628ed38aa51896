#include "view/FlowerForm.h"

#include "view/FlowerMenu.h"
#include "view/FlowerPictures.h"

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>

#include <array>

TFlowerForm::TFlowerForm(ActionLookup actions, QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("FlowerForm"));
    setWindowTitle(QStringLiteral("FlowerMenu"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);

    m_flowerMenu = new TFlowerMenu(this);
    m_flowerMenu->setObjectName(QStringLiteral("FlowerMenu"));
    m_flowerMenu->SetBackImages(flowerpictures::BackImages());
    m_flowerMenu->SetItemImages(flowerpictures::ItemImages());
    connect(m_flowerMenu, &TFlowerMenu::ItemClicked, this, &TFlowerForm::FlowerMenuItemClick);

    // FormCreate.
    m_flowerMenu->RebuildFlower();
    const QSize size(m_flowerMenu->AllRegWidth(), m_flowerMenu->AllRegHeight());
    setFixedSize(size);
    m_flowerMenu->setGeometry(QRect(QPoint(0, 0), size));
    setMask(m_flowerMenu->AllRegions());

    // Every tool action closes the menu, wherever it was started from.
    for (int tool = 0; tool <= 6; ++tool) {
        if (QAction *action = m_actions(QStringLiteral("Action_Tool_%1").arg(tool, 2, 10, QChar(u'0'))))
            connect(action, &QAction::triggered, this, &QWidget::hide);
    }
}

QString TFlowerForm::ItemActionName(int item)
{
    static const std::array<QString, 8> names = {
        QStringLiteral("Action_Tool_00"),       QStringLiteral("Action_Tool_00"),
        QStringLiteral("Action_Tool_01"),       QStringLiteral("Action_Tool_03"),
        QStringLiteral("Action_Tool_05"),       QStringLiteral("Action_MiniMap_Show"),
        QStringLiteral("Action_GoTo_Find_Tab"), QStringLiteral("Action_Main_File_Print"),
    };
    return item >= 0 && item < static_cast<int>(names.size()) ? names[static_cast<size_t>(item)] : QString();
}

void TFlowerForm::ShowAt(QPoint globalPos)
{
    move(globalPos.x() - width() / 2, globalPos.y() - height() / 2);
    m_flowerMenu->SetActiveItem(m_flowerMenu->ItemUnderPos(QPoint(width() / 2, height() / 2)));
    show();
    raise();
    m_flowerMenu->setFocus(Qt::PopupFocusReason);
}

void TFlowerForm::FlowerMenuItemClick(int item)
{
    // Hidden first: a command that opens a window of its own (the print dialog, the mini-map) must
    // not open under the menu, and the search field must get the focus back from the pop-up.
    hide();
    const QString name = ItemActionName(item);
    if (name.isEmpty())
        return;
    if (QAction *action = m_actions(name))
        action->trigger();
}

void TFlowerForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFlowerForm::mousePressEvent(QMouseEvent *event)
{
    // The flower takes the presses on its buttons; one that reaches here is beside them.
    if (!m_flowerMenu->AllRegions().contains(event->position().toPoint())) {
        hide();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TFlowerForm::hideEvent(QHideEvent *event)
{
    m_flowerMenu->SetActiveItem(-1);
    QWidget::hideEvent(event);
}
