#pragma once

#include <QImage>
#include <QPointer>
#include <QStaticText>
#include <QString>
#include <QWidget>

class QTimer;
class TMapView;

// The ticker line (PaintBox_HurringLine): a white strip along the bottom edge of the map whose text
// moves one pixel to the left at every tick of its 12 ms timer and repeats endlessly. Each tick
// repaints the strip alone; the map under it is not painted again. The strip lets the mouse through
// to the map.
class THurringLine : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Height = 14;
    static constexpr int IntervalMs = 12;

    // A strip over the map paint box of the view, hidden until PlaceHurringLine; it follows the
    // paint box's size from then on.
    explicit THurringLine(TMapView &view);

    // The ticker text (HurringLineText at start); its width is measured again at the next step and
    // the text starts over at offset 0.
    void SetHurringText(const QString &text);
    const QString &HurringText() const { return m_text; }
    // The text's pixel width, 0 until the first step has measured it.
    int HurringWidth() const { return m_width; }
    // The left offset of the text, 0 or negative.
    int HurringPos() const { return m_pos; }
    QTimer *Timer() const { return m_timer; }

    // Puts the strip over the bottom edge of the map paint box (its last line one pixel below the
    // box, one pixel in from its left edge, one pixel narrower) and starts the timer.
    void PlaceHurringLine();
    // The timer's tick: one step, unless the map project is busy or there is no text.
    void Timer_HurringLineTimer();
    // One step of the ticker on a strip of width x height: the text at the offset over the
    // background, a second copy after it once its end has come into view, then one pixel on.
    void Step(QPainter &painter, int width, int height);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The text drawn once into a picture of the strip's height, so that a step copies pixels
    // instead of laying out every glyph again; not for texts wider than MaxCachedWidth.
    static constexpr int MaxCachedWidth = 65536;
    void PrepareCache(QPainter &painter, int height);
    void DrawTextAt(QPainter &painter, int x, int right);

    QPointer<TMapView> m_view;
    QImage m_cache;
    QTimer *m_timer = nullptr;
    QString m_text;
    QStaticText m_staticText;
    int m_width = 0;
    int m_pos = 0;
};
