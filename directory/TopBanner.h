#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QTimer;
class TDM;

// The rotating top banner of the information panel: every 5 seconds the next TOP_BANNER picture of
// the directory, in the order the server gives them, after the last the first again. The pictures
// are Windows bitmaps drawn from the picture's top-left corner and cut to the banner's size.
class TTopBanner : public QObject
{
    Q_OBJECT

public:
    static constexpr int IntervalMs = 5000;
    static constexpr int Width = 248;
    static constexpr int Height = 43;

    // Shows the banners in the picture label (Image_TopBaner).
    TTopBanner(TDM &dm, QLabel *image, QObject *parent = nullptr);

    // The next banner: the first call makes the timer, every call starts it again; opens
    // ibqTopBanner once (it stays open), moves on by one row (after the last to the first) and
    // draws that row's picture. So the first call shows the second banner when there are several.
    // No banners leave the label as it is. A picture that cannot be read leaves the banner blank.
    // A database error reaches the caller.
    void NextTopBanner();
    // How an error of a timer tick is shown; the rotation stops with it (a timer that went on
    // would raise the same error every 5 seconds). By default it is printed as a warning.
    std::function<void(const QString &message)> ReportError;

    // The timer, null before the first NextTopBanner.
    QTimer *Timer() const { return m_timer; }
    // The picture shown now (Width x Height; null before a banner was drawn).
    const QImage &Picture() const { return m_picture; }
    // The enterprise of the banner shown, 0 when none was shown.
    int BannerPredCode() const { return m_predCode; }

    // Draws the picture bytes as a banner on a white picture of the banner's size; false (the
    // picture left blank) when the bytes are not a bitmap.
    static bool DrawBanner(QImage &picture, const QByteArray &bitmapBytes);

private:
    void TimerTick();

    TDM &m_dm;
    QPointer<QLabel> m_image;
    QTimer *m_timer = nullptr;
    QImage m_picture;
    int m_predCode = 0;
};
