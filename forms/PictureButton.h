#pragma once

#include <QImage>
#include <QPushButton>

// A push button that shows only its picture: no caption, no frame of the style. It lightens under
// the pointer and darkens while pressed.
class PictureButton : public QPushButton
{
    Q_OBJECT

public:
    explicit PictureButton(const QImage &picture, QWidget *parent = nullptr);

    const QImage &picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
};
