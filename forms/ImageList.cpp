/*
 * Keeps pictures that share one size, set at construction. Add stores a copy, scaled to that size
 * when it differs, and returns its index. Pixmap and Draw treat an index out of range as a null
 * picture that draws nothing.
 */
#include "forms/ImageList.h"

#include <QImage>
#include <QPainter>

namespace forms {

int ImageList::Add(const QImage &picture)
{
    return Add(QPixmap::fromImage(picture));
}

int ImageList::Add(const QPixmap &picture)
{
    QPixmap stored = picture;
    // Null pictures are stored unscaled, so each still takes an index.
    if (!stored.isNull() && stored.size() != m_size)
        stored = stored.scaled(m_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_pictures.append(stored);
    return Count() - 1;
}

QPixmap ImageList::Pixmap(int index) const
{
    if (index < 0 || index >= Count())
        return QPixmap();
    return m_pictures.at(index);
}

void ImageList::Draw(QPainter &painter, int x, int y, int index) const
{
    const QPixmap picture = Pixmap(index);
    if (!picture.isNull())
        painter.drawPixmap(x, y, picture);
}

} // namespace forms
