/*
 * Reads and writes the placemark file. Bytes are decoded from Windows-1251 and split into lines,
 * and each line is parsed first against the exact form the writer produces, then leniently by
 * items. SignLine and SignsFileBytes produce that exact form with CR LF line ends.
 */
#include "view/PlacemarksFile.h"

#include "base/Cp1251.h"
#include "view/GisNotesFile.h"

#include <QRegularExpression>

namespace {

const QRegularExpression &WrittenSignLine()
{
    // The pattern is built once: six signed integers, then everything after the sixth ";".
    // DotMatchesEverythingOption lets the text hold any character.
    static const QRegularExpression pattern(
        QStringLiteral("^(-?\\d+);(-?\\d+);(-?\\d+);(-?\\d+);(-?\\d+);(-?\\d+);(.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

} // namespace

std::vector<MapSignRec> ParseSignLines(const QStringList &lines, QStringList *readLines)
{
    std::vector<MapSignRec> signs;
    for (const QString &line : lines) {
        const QStringList items = SplitViewRecItems(line);
        if (items.isEmpty())
            continue;
        MapSignRec sign;
        const QRegularExpressionMatch written = WrittenSignLine().match(line);
        if (written.hasMatch()) {
            // For "3;1;2;0;4;5;Кафе; вход" the kind is 3, the codes are 1, 2, 0, 4, 5 and the text
            // is "Кафе; вход".
            sign.SignKind = FileNumberOrZero(written.captured(1));
            for (int i = 0; i < 5; ++i)
                sign.Code.K[static_cast<std::size_t>(i)] = FileNumberOrZero(written.captured(i + 2));
            sign.SignText = written.captured(7);
        } else {
            sign.SignKind = FileNumberOrZero(items[0]);
            // Missing items leave their codes at zero, and the text is taken only when a seventh
            // item exists.
            for (int i = 0; i < 5 && i + 1 < items.size(); ++i)
                sign.Code.K[static_cast<std::size_t>(i)] = FileNumberOrZero(items[i + 1]);
            if (items.size() > 6)
                sign.SignText = items[6];
        }
        signs.push_back(std::move(sign));
        // One read line is appended for each placemark pushed, keeping both lists aligned.
        if (readLines)
            readLines->append(line);
    }
    return signs;
}

std::vector<MapSignRec> ParseSignsFile(const QByteArray &bytes, QStringList *readLines)
{
    return ParseSignLines(SplitFileLines(DecodeCp1251(bytes)), readLines);
}

QString SignLine(const MapSignRec &sign)
{
    QString line = QString::number(sign.SignKind);
    for (const qint32 k : sign.Code.K)
        line += u';' + QString::number(k);
    return line + u';' + sign.SignText;
}

QByteArray SignsFileBytes(const QStringList &lines)
{
    QString text;
    // The last line also gets CR LF, so a written file ends with a line break.
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return EncodeCp1251(text);
}
