#include "directory/HurringLine.h"

#include "view/MapView.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTimer>
#include <QtMath>

#include <algorithm>
#include <cstdlib>

THurringLine::THurringLine(TMapView &view) : QWidget(&view), m_view(&view)
{
    setObjectName(QStringLiteral("PaintBox_HurringLine"));
    QFont tickerFont(QStringLiteral("Arial"));
    tickerFont.setPixelSize(13);
    tickerFont.setBold(false); // not the bold font of the window around it
    setFont(tickerFont);
    QPalette colors = palette();
    colors.setColor(QPalette::Window, Qt::white);
    colors.setColor(QPalette::WindowText, Qt::black);
    setPalette(colors);
    // Every step paints the whole strip, so nothing under it needs painting first: the map stays
    // as it is while the text moves.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_staticText.setTextFormat(Qt::PlainText);
    m_staticText.setPerformanceHint(QStaticText::AggressiveCaching);
    hide();

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer_HurringLine"));
    m_timer->setInterval(IntervalMs);
    connect(m_timer, &QTimer::timeout, this, &THurringLine::Timer_HurringLineTimer);

    view.PaintBoxMain()->installEventFilter(this);
}

void THurringLine::SetHurringText(const QString &text)
{
    m_text = text;
    m_staticText.setText(text);
    m_width = 0;
    m_pos = 0;
    m_cache = QImage();
}

void THurringLine::PlaceHurringLine()
{
    if (!m_view)
        return;
    const QRect box = m_view->PaintBoxMain()->geometry();
    setGeometry(box.left() + 1, box.top() + box.height() - Height + 1, box.width() - 1, Height);
    show();
    raise();
    m_timer->start();
}

void THurringLine::Timer_HurringLineTimer()
{
    if (m_text.isEmpty() || (m_view && m_view->Busy()))
        return;
    // At once rather than at the next update: every tick is one step, as a coalesced update would
    // not be.
    repaint();
}

void THurringLine::Step(QPainter &painter, int width, int height)
{
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QColor background = palette().color(QPalette::Window);
    if (m_width == 0) {
        m_width = painter.fontMetrics().horizontalAdvance(m_text);
        m_pos = 0;
    }
    // The strip's last column and line are outside the text's rectangle; they are filled too, so
    // that the strip never shows what lay there before.
    PrepareCache(painter, height);
    painter.fillRect(0, 0, width, height, background);
    painter.save();
    painter.setClipRect(QRect(0, 0, width - 1, height - 1));
    DrawTextAt(painter, m_pos, width - 1);
    // The end of the text has come into view: the text again right after it.
    if (std::abs(m_pos) > m_width - width) {
        const int x = m_pos + m_width;
        const QRect rest(x, 0, width - 1 - x, height - 1);
        painter.setClipRect(rest);
        painter.fillRect(rest, background);
        DrawTextAt(painter, x, width - 1);
        if (std::abs(m_pos) > m_width)
            m_pos = 0;
    }
    painter.restore();
    --m_pos;
}

void THurringLine::PrepareCache(QPainter &painter, int height)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    if (m_width <= 0 || m_width > MaxCachedWidth) {
        m_cache = QImage();
        return;
    }
    const QSize size(qCeil(m_width * ratio), qCeil(height * ratio));
    if (m_cache.size() == size && qFuzzyCompare(m_cache.devicePixelRatio(), ratio))
        return;
    m_cache = QImage(size, QImage::Format_RGB32);
    m_cache.setDevicePixelRatio(ratio);
    m_cache.fill(palette().color(QPalette::Window));
    QPainter text(&m_cache);
    text.setFont(painter.font());
    text.setPen(painter.pen());
    text.drawStaticText(QPointF(0, -2), m_staticText);
}

void THurringLine::DrawTextAt(QPainter &painter, int x, int right)
{
    if (m_cache.isNull()) {
        painter.drawStaticText(QPointF(x, -2), m_staticText);
        return;
    }
    // Only the columns that can show.
    const int from = std::max(x, 0);
    const int to = std::min(x + m_width, right);
    if (from >= to)
        return;
    const qreal ratio = m_cache.devicePixelRatio();
    const qreal height = m_cache.height() / ratio;
    painter.drawImage(QRectF(from, 0, to - from, height), m_cache,
                      QRectF((from - x) * ratio, 0, (to - from) * ratio, m_cache.height()));
}

void THurringLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Step(painter, width(), height());
}

bool THurringLine::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) && !isHidden() && m_view &&
        watched == m_view->PaintBoxMain())
        PlaceHurringLine();
    return QWidget::eventFilter(watched, event);
}
