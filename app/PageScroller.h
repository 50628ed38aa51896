#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QToolButton;

// A strip that holds one wider control and scrolls it sideways: while the strip is narrower than
// the control, arrow buttons at the ends move it (held down, they repeat), as does the mouse wheel.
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
