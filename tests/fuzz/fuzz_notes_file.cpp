// Feeds arbitrary bytes to the notes file reader, as a "notes.txt" of any origin would reach it,
// and checks what the writer makes of what was read.
//
// Whatever the bytes, reading gives records whose text lines hold no line breaks. Written out and
// read again, the records come back the same whenever they can be written at all: every note with
// text has a first line, and none of its further lines is empty, made of ";" only, or begins with
// the item "*" (such lines would read as the end of the note or as a note of their own). Written a
// second time, the bytes are those of the first writing.

#include "base/Cp1251.h"
#include "view/GisNotesFile.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool Writable(const TNoteFileRecord &record)
{
    if (!record.Lines.isEmpty() && record.Lines.first().isEmpty())
        return false;
    for (qsizetype i = 1; i < record.Lines.size(); ++i) {
        const QStringList items = SplitViewRecItems(record.Lines[i]);
        if (items.isEmpty() || items.first() == u"*")
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::vector<TNoteFileRecord> records = ParseNotesFile(bytes);
    bool writable = true;
    for (const TNoteFileRecord &record : records) {
        for (const QString &line : record.Lines)
            if (line.contains(u'\r') || line.contains(u'\n'))
                std::abort();
        writable = writable && Writable(record);
    }
    const QByteArray written = NotesFileBytes(records);
    const std::vector<TNoteFileRecord> again = ParseNotesFile(written);
    if (writable) {
        if (again != records)
            std::abort();
        if (NotesFileBytes(again) != written)
            std::abort();
    }
    // Every byte survives the code page both ways.
    if (EncodeCp1251(DecodeCp1251(bytes)) != bytes)
        std::abort();
    return 0;
}
