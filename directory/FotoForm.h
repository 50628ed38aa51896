#pragma once

#include "forms/StdGisForm.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <stdexcept>

class QWidget;
class TDM;

// A photo that cannot be shown: not a JPEG picture, damaged, cut short or too large.
class TFotoError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The size a picture of that size is shown at on a screen of that size: the longer side of the
// picture (the height only when it is higher than wide) becomes three quarters of the screen's
// width or height, the other follows in proportion, rounded down; small pictures grow as well.
QSize FotoShownSize(QSize picture, QSize screen);

// Decodes the bytes of a JPEG picture at no less than the given size, as far as that saves work:
// a large picture is decoded at a half, a quarter or an eighth of its size by the decoder itself,
// so a huge photo costs little time and memory. An empty size decodes at the full size. Throws
// TFotoError for bytes that are not a whole JPEG picture (cut short counts as damaged) and for
// pictures whose decoded size would exceed 25 million pixels.
QImage DecodeFotoJpeg(const QByteArray &bytes, QSize atLeast = QSize());

// The width and height a JPEG picture declares, without decoding it; throws TFotoError.
QSize FotoJpegSize(const QByteArray &bytes);

// The photo window of an enterprise: a framed window whose client area shows the photo stretched
// over it. The window is sized to the photo's shown size plus the frame, not the caption bar, so
// the photo appears that many lines shorter than its shown size.
class TFotoForm : public TStdGisForm
{
    Q_OBJECT

public:
    explicit TFotoForm(QWidget *parent = nullptr);

    // The photo from its JPEG bytes, sized for a screen of that size (FotoShownSize). Empty bytes
    // leave the window empty at its own size. Throws TFotoError; the window then stays as it was.
    void LoadFoto(const QByteArray &jpeg, QSize screen);
    // The picture as decoded (null when there is none).
    const QImage &Foto() const { return m_foto; }
    QWidget *FotoImage() const { return m_fotoImage; }

    // ShowFoto: reads the enterprise's photo (ibqPFoto), shows it in a new photo window, modally,
    // and frees the window when it closes. Sized for the screen the parent is on. A photo that
    // cannot be decoded throws TFotoError before any window is shown.
    static void ShowFoto(TDM &dm, int predCode, QWidget *parent);
    // The photo bytes of an enterprise, empty when it has none.
    static QByteArray ReadFoto(TDM &dm, int predCode);

private:
    QImage m_foto;
    QWidget *m_fotoImage = nullptr;
};
