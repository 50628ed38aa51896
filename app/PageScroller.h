#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QToolButton;

// A strip that holds one wider control and scrolls it sideways: while the strip is narrower than
// what the control shows (its children, or the control itself when it has none), arrow buttons at
// the ends move it by a page (held down, they repeat), the mouse wheel by a small step. The arrows
// are solid buttons that cover what lies under them.
class TPageScroller : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ButtonWidth = 12;
    static constexpr int ScrollStep = 24;

    explicit TPageScroller(QWidget *parent = nullptr);

    void SetColor(const QColor &color);

    // The scrolled control; it becomes a child of the strip and keeps its width.
    void SetControl(QWidget *control);
    QWidget *Control() const { return m_control; }

    // How far the control is scrolled to the left, 0 .. MaxPosition().
    int Position() const { return m_position; }
    void SetPosition(int position);
    int MaxPosition() const;
    // The width that must come into view: up to the right edge of the control's last visible child.
    int ContentWidth() const;
    // What one click of an arrow scrolls: the strip between the two arrows.
    int PageStep() const;
    bool Scrollable() const { return MaxPosition() > 0; }

    QToolButton *ButtonLeft() const { return m_left; }
    QToolButton *ButtonRight() const { return m_right; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Relayout();

    QPointer<QWidget> m_control;
    QToolButton *m_left = nullptr;
    QToolButton *m_right = nullptr;
    int m_position = 0;
};
