// Feeds arbitrary text to the view record reader, as the settings' last view, the notes, the
// placemarks and the logo placements hand it over. Checks: the text form of what was read reads
// back the same record; a record that encodes its decoded point again decodes to that point.

#include "base/Cp1251.h"
#include "view/ViewRec.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <random>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const TViewRec read = ParseViewRecText(DecodeCp1251(bytes));
    if (ParseViewRecText(ViewRecText(read)) != read)
        std::abort();

    const TGisPoint point = DecodeViewRec(read);
    const qint32 value = ViewRecValue(read);
    std::mt19937 random(static_cast<unsigned>(size));
    try {
        const TViewRec again = EncodeViewRec(point, value == 0 ? 1 : value, random);
        if (DecodeViewRec(again).X != point.X || DecodeViewRec(again).Y != point.Y)
            std::abort();
        if (value != 0 && ViewRecValue(again) != value)
            std::abort();
    } catch (const TViewRecRangeError &) {
        // a point beyond the record's range cannot be stored again; the reader must not mind
    }
    return 0;
}
