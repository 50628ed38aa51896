// Feeds arbitrary bytes to the placemark file reader, as a "signs.txt" of any origin would reach
// it, and checks the writer against what was read.
//
// Every placemark read comes from one line that has items, and its text holds no line break. The
// line the writer makes for a placemark reads back as the same kind, record and text, and the
// lines as they were read read back as the same placemarks.

#include "view/PlacemarksFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool Same(const MapSignRec &a, const MapSignRec &b)
{
    return a.SignKind == b.SignKind && a.Code == b.Code && a.SignText == b.SignText;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QStringList readLines;
    const std::vector<MapSignRec> signs = ParseSignsFile(bytes, &readLines);
    if (static_cast<qsizetype>(signs.size()) != readLines.size())
        std::abort();
    QStringList written;
    for (const MapSignRec &sign : signs) {
        if (sign.SignText.contains(u'\r') || sign.SignText.contains(u'\n'))
            std::abort();
        written.append(SignLine(sign));
    }
    for (const QStringList &lines : {written, readLines}) {
        QStringList again;
        const std::vector<MapSignRec> reread = ParseSignsFile(SignsFileBytes(lines), &again);
        if (reread.size() != signs.size())
            std::abort();
        for (std::size_t i = 0; i < signs.size(); ++i)
            if (!Same(reread[i], signs[i]))
                std::abort();
    }
    return 0;
}
