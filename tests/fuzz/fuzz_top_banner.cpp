// Feeds arbitrary bytes, as TOP_BANNER holds them, to the code that draws the top banner: it must
// either draw them or leave the banner blank, and always give a picture of the banner's size.

#include "directory/TopBanner.h"

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QImage picture;
    const bool drawn = TTopBanner::DrawBanner(picture, bytes);
    if (picture.size() != QSize(TTopBanner::Width, TTopBanner::Height))
        std::abort();
    if (!drawn) {
        // Blank: white everywhere.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixel(x, y) != 0xFFFFFFFFu)
                    std::abort();
    }
    return 0;
}
