#pragma once

#include "base/ColorValue.h"

#include <QLineEdit>
#include <QWidget>

#include <functional>

// A panel that lets its owner paint it; without a painter it fills itself with its colour,
// darkened over 16 pixels towards its left and right edges.
class TGisPanel : public QWidget
{
    Q_OBJECT

public:
    using PaintProc = std::function<void(TGisPanel &panel, QPainter &painter)>;

    static constexpr int ShadeSteps = 16;

    explicit TGisPanel(QWidget *parent = nullptr);

    // An explicit colour value (red in the lowest byte).
    TColor Color() const { return m_color; }
    void SetColor(TColor color);

    PaintProc OnPaint;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TColor m_color = RgbColor(255, 255, 255);
};

// The edit boxes of the information panel: no frame, a fixed size, and a report of every pointer
// move over them (the edit under the pointer takes the focus).
class TGisEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TGisEdit(QWidget *parent = nullptr);

    // The background colour (an explicit colour value).
    void SetColor(TColor color);

Q_SIGNALS:
    void MouseMoved();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
};
