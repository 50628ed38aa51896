// Feeds arbitrary bytes, as FOTO holds them, to the photo decoder: it must decode them or refuse
// them with its error, within its limits, and never decode more than it was asked for beyond the
// reduction steps.
//
// Input: two bytes of the wanted size (width and height, times 8), then the picture bytes.

#include "directory/FotoForm.h"

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const QSize wanted(data[0] * 8, data[1] * 8);
    const QByteArray bytes(reinterpret_cast<const char *>(data + 2), static_cast<qsizetype>(size - 2));
    try {
        const QSize declared = FotoJpegSize(bytes);
        const QImage picture = DecodeFotoJpeg(bytes, wanted);
        if (picture.isNull() || static_cast<qint64>(picture.width()) * picture.height() > 25'000'000)
            std::abort();
        // Never larger than the picture, never reduced below what was wanted (unless the picture
        // itself is smaller).
        if (picture.width() > declared.width() || picture.height() > declared.height())
            std::abort();
        if (!wanted.isEmpty() && picture.width() < std::min(wanted.width(), declared.width()) &&
            picture.height() < std::min(wanted.height(), declared.height()))
            std::abort();
    } catch (const TFotoError &) {
    }
    return 0;
}
