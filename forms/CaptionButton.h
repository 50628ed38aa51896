#pragma once

#include "forms/FrameGeometry.h"

#include <QWidget>

namespace forms {

// A small white caption button with a stretched symbol, clipped to a rounded rectangle. It reports
// a click (press and release inside) with its tag: 0 minimise, 1 maximise, 2 close.
class CaptionButton : public QWidget
{
    Q_OBJECT

public:
    CaptionButton(CaptionButtonKind kind, QWidget *parent);

    CaptionButtonKind Kind() const { return m_kind; }
    int Tag() const { return static_cast<int>(m_kind); }

    // The maximise button shows the restore symbol while its window is maximised.
    void SetRestoreSymbol(bool restore);
    bool ShowsRestoreSymbol() const { return m_restore; }

Q_SIGNALS:
    void Clicked(int tag);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    CaptionButtonKind m_kind;
    bool m_restore = false;
    bool m_pressed = false;
    bool m_hovered = false;
};

} // namespace forms
