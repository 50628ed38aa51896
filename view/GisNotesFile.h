#pragma once

#include "view/ViewRec.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The notes file "notes.txt": Windows-1251 text. A note is the line "*;" k0;k1;k2;k3;k4; of the view
// record of its anchor, immediately followed by the first line of its text; its further text lines
// follow one a line, and an empty line ends the note.

struct TNoteFileRecord
{
    TViewRec Code;
    QStringList Lines;

    bool operator==(const TNoteFileRecord &) const = default;
};

// The lines of a text, broken at CR LF, LF or CR; a final line break adds no empty line.
QStringList SplitFileLines(const QString &text);

// The bytes of a notes or placemarks file: empty when there is no file, nothing when it exists but
// cannot be read (the caller then must not replace it).
std::optional<QByteArray> ReadUserFile(const QString &fileName);

// An item of a notes or placemarks line as a number; 0 when it is none.
qint32 FileNumberOrZero(const QString &item);

// Every line with items is read: a "*" line starts a note, any other line is one more text line of
// the last note (or, before the first note, a note of its own with an all-zero record and no text).
// Numbers that cannot be read give 0. In a line written the way the writer writes it, the text is
// everything after the fifth number, ";" included; in any other line only the item after the five
// numbers is.
std::vector<TNoteFileRecord> ParseNotesText(const QString &text);
std::vector<TNoteFileRecord> ParseNotesFile(const QByteArray &bytes);

QString NotesFileText(const std::vector<TNoteFileRecord> &records);
QByteArray NotesFileBytes(const std::vector<TNoteFileRecord> &records);
