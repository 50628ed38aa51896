/*
 * Shows a wide control in a narrower strip and scrolls it sideways by moving the control to a
 * negative x, with arrow buttons at both ends. SetControl reparents the control into the scroller
 * and filters its events. The control's resizes and layout requests, and the scroller's own
 * resizes, all run Relayout. Relayout clamps the position to the content and shows each arrow only
 * while there is more to see on that side. The arrows move by about a page, and the wheel by
 * ScrollStep per notch.
 */
#include "app/PageScroller.h"

#include <QEvent>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

namespace {

QToolButton *MakeArrow(QWidget *parent, Qt::ArrowType arrow, const QString &name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(arrow);
    // Drawn as a raised button with its own background: it lies over the scrolled buttons.
    button->setAutoRaise(false);
    button->setAutoFillBackground(true);
    // Holding an arrow repeats its click after 300 ms and then every 60 ms, moving one page each
    // time.
    button->setAutoRepeat(true);
    button->setAutoRepeatDelay(300);
    button->setAutoRepeatInterval(60);
    button->setFocusPolicy(Qt::NoFocus);
    button->hide();
    return button;
}

} // namespace

TPageScroller::TPageScroller(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    m_left = MakeArrow(this, Qt::LeftArrow, QStringLiteral("ScrollLeft"));
    m_right = MakeArrow(this, Qt::RightArrow, QStringLiteral("ScrollRight"));
    connect(m_left, &QToolButton::clicked, this, [this] { SetPosition(m_position - PageStep()); });
    connect(m_right, &QToolButton::clicked, this, [this] { SetPosition(m_position + PageStep()); });
}

void TPageScroller::SetColor(const QColor &color)
{
    QPalette colors = palette();
    colors.setColor(QPalette::Window, color);
    colors.setColor(QPalette::Button, color);
    setPalette(colors);
}

void TPageScroller::SetControl(QWidget *control)
{
    if (m_control)
        m_control->removeEventFilter(this);
    m_control = control;
    if (control) {
        control->setParent(this);
        control->installEventFilter(this);
        control->show();
    }
    m_position = 0;
    Relayout();
}

int TPageScroller::ContentWidth() const
{
    if (!m_control)
        return 0;
    const QRect children = m_control->childrenRect();
    if (children.isEmpty())
        return m_control->width();
    // The content ends at the right edge of the rightmost child, but never past the control's own
    // width. A control without children counts its full width.
    return std::clamp(children.right() + 1, 0, m_control->width());
}

int TPageScroller::MaxPosition() const
{
    return std::max(0, ContentWidth() - width());
}

int TPageScroller::PageStep() const
{
    // A page is the width between the two arrows, but at least ScrollStep, so a very narrow
    // scroller still moves.
    return std::max(ScrollStep, width() - 2 * ButtonWidth);
}

void TPageScroller::SetPosition(int position)
{
    // Clamping before the comparison makes a step past either end do nothing.
    position = std::clamp(position, 0, MaxPosition());
    if (position == m_position)
        return;
    m_position = position;
    Relayout();
}

void TPageScroller::Relayout()
{
    // Clamped again because the content or the width may have shrunk since the position was set.
    m_position = std::clamp(m_position, 0, MaxPosition());
    if (m_control) {
        m_control->move(-m_position, 0);
        // Only the height follows the scroller; the control keeps its own width.
        m_control->resize(m_control->width(), height());
    }
    m_left->setGeometry(0, 0, ButtonWidth, height());
    m_right->setGeometry(width() - ButtonWidth, 0, ButtonWidth, height());
    m_left->setVisible(m_position > 0);
    m_right->setVisible(m_position < MaxPosition());
    // The arrows are raised above the control, which is also a child of this widget, so they stay
    // clickable over it.
    m_left->raise();
    m_right->raise();
}

void TPageScroller::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

void TPageScroller::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    // One step per 120 units of angle delta, and the horizontal delta wins when present. A
    // positive delta moves toward the start. A delta under 120 gives 0 steps, and the event is
    // passed on.
    const int steps = (delta.x() != 0 ? delta.x() : delta.y()) / 120;
    if (steps == 0 || !Scrollable()) {
        event->ignore();
        return;
    }
    SetPosition(m_position - steps * ScrollStep);
    event->accept();
}

bool TPageScroller::eventFilter(QObject *watched, QEvent *event)
{
    // The control's layout has placed its children when its layout request reaches this filter.
    if (watched == m_control && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        Relayout();
    return QWidget::eventFilter(watched, event);
}
