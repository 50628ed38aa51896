/*
 * Reads, parses and writes the notes file. ReadUserFile fetches the raw bytes, ParseNotesFile
 * decodes them from Windows-1251 and hands the text to ParseNotesText, which breaks it with
 * SplitFileLines and groups the lines into records. NotesFileBytes goes the other way through
 * NotesFileText and the Windows-1251 encoder. The pattern lets a note line in the writer's own
 * form keep its first text line whole, even when that text holds ";".
 */
#include "view/GisNotesFile.h"

#include "base/Cp1251.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// The note line as the writer writes it: the record's numbers, then the text as it stands.
const QRegularExpression &WrittenNoteLine()
{
    // Built once, on the first call; the last group takes everything after the fifth number's ";".
    static const QRegularExpression pattern(
        QStringLiteral("^\\*;(-?\\d+);(-?\\d+);(-?\\d+);(-?\\d+);(-?\\d+);(.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

} // namespace

std::optional<QByteArray> ReadUserFile(const QString &fileName)
{
    QFile file(fileName);
    // A missing file gives an empty array rather than nullopt, so a caller can tell "no notes yet"
    // from a file that exists but failed to read.
    if (!file.exists())
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

qint32 FileNumberOrZero(const QString &item)
{
    bool ok = false;
    // Trimmed first, so " 12 " reads as 12, while "12a" or an empty item gives 0.
    const int number = item.trimmed().toInt(&ok, 10);
    return ok ? number : 0;
}

QStringList SplitFileLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // CR LF counts as one break: "a\r\nb" gives "a", "b" rather than "a", "", "b"; a lone CR
        // also ends a line.
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Only a non-empty tail is added, so "a\n" yields just "a" and an empty text yields no lines
    // at all.
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

std::vector<TNoteFileRecord> ParseNotesText(const QString &text)
{
    std::vector<TNoteFileRecord> records;
    for (const QString &line : SplitFileLines(text)) {
        // A line that yields no items is skipped, so it neither starts a note nor adds text to
        // one.
        const QStringList items = SplitViewRecItems(line);
        if (items.isEmpty())
            continue;
        // The raw line, not its items, becomes the next text line, so any ";" in it is kept;
        // before the first record such a line falls through and becomes a record of its own.
        if (items.first() != u"*" && !records.empty()) {
            records.back().Lines.append(line);
            continue;
        }
        TNoteFileRecord record;
        const QRegularExpressionMatch written = WrittenNoteLine().match(line);
        if (written.hasMatch()) {
            // A ";" inside the text stays: the text is the rest of the line.
            for (int i = 0; i < 5; ++i)
                record.Code.K[static_cast<std::size_t>(i)] = FileNumberOrZero(written.captured(i + 1));
            const QString first = written.captured(6);
            if (!first.isEmpty())
                record.Lines.append(first);
        } else {
            // Takes as many numbers as there are items: "*;3;4" sets K0 = 3 and K1 = 4 and leaves
            // the other three as a fresh record has them.
            for (int i = 0; i < 5 && i + 1 < items.size(); ++i)
                record.Code.K[static_cast<std::size_t>(i)] = FileNumberOrZero(items[i + 1]);
            if (items.size() > 6)
                record.Lines.append(items[6]);
        }
        records.push_back(std::move(record));
    }
    return records;
}

std::vector<TNoteFileRecord> ParseNotesFile(const QByteArray &bytes)
{
    return ParseNotesText(DecodeCp1251(bytes));
}

QString NotesFileText(const std::vector<TNoteFileRecord> &records)
{
    static const QString lineBreak = QStringLiteral("\r\n");
    QString text;
    for (const TNoteFileRecord &record : records) {
        // The first text line follows ViewRecText's output on the same line; each line then gets
        // CR LF, and one more CR LF after the last line leaves the empty line that closes the
        // record.
        text += ViewRecText(record.Code);
        for (const QString &line : record.Lines)
            text += line + lineBreak;
        text += lineBreak;
    }
    return text;
}

QByteArray NotesFileBytes(const std::vector<TNoteFileRecord> &records)
{
    return EncodeCp1251(NotesFileText(records));
}
