#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

namespace forms {

// A drawing surface: fills itself with its colour, then lets its owner paint over it.
class PaintBox : public QWidget
{
    Q_OBJECT

public:
    using PaintHandler = std::function<void(QPainter &painter)>;

    explicit PaintBox(QWidget *parent = nullptr);

    QColor Color() const { return m_color; }
    void SetColor(const QColor &color);

    // Called on every paint with a painter on the box, after the background is filled.
    void SetOnPaint(PaintHandler handler) { m_onPaint = std::move(handler); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color = Qt::white;
    PaintHandler m_onPaint;
};

} // namespace forms
