#pragma once

#include <QList>
#include <QPixmap>
#include <QSize>

class QPainter;
class QImage;

namespace forms {

// Pictures of one size, reached by index (the tool bars' and menus' picture lists).
class ImageList
{
public:
    ImageList() = default;
    ImageList(int width, int height) : m_size(width, height) {}

    QSize Size() const { return m_size; }
    int Width() const { return m_size.width(); }
    int Height() const { return m_size.height(); }
    int Count() const { return static_cast<int>(m_pictures.size()); }

    // Appends a picture, scaled to the list's size when it has another one; its index.
    int Add(const QImage &picture);
    int Add(const QPixmap &picture);

    // The picture at index, or a null pixmap for an index out of range.
    QPixmap Pixmap(int index) const;

    // Draws picture index with its top-left corner at (x, y); an index out of range draws nothing.
    void Draw(QPainter &painter, int x, int y, int index) const;

private:
    QSize m_size;
    QList<QPixmap> m_pictures;
};

} // namespace forms
