#pragma once

#include "map/GisGeometry.h"
#include "view/ViewRec.h"

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

// One placemark: an icon of the placemark pictures and a text at a stored point.
struct MapSignRec
{
    qint32 SignKind = 0;
    QString SignText;
    TViewRec Code;
    TGisPoint Position{}; // zero until decoded from Code
    QRect ScreenRect;     // where the icon was drawn last; empty when it was not
};

// The placemark file "signs.txt": Windows-1251 text, one placemark a line, "kind;k0;k1;k2;k3;k4;text".
// Lines without items are skipped; numbers that cannot be read give 0. In a line written the way the
// writer writes it, the text is everything after the sixth number, ";" included; in any other line
// only the seventh item is.
std::vector<MapSignRec> ParseSignLines(const QStringList &lines, QStringList *readLines = nullptr);
std::vector<MapSignRec> ParseSignsFile(const QByteArray &bytes, QStringList *readLines = nullptr);

// The line the writer writes for a placemark (no ";" after the text).
QString SignLine(const MapSignRec &sign);
// The lines, each ended by CR LF, in Windows-1251.
QByteArray SignsFileBytes(const QStringList &lines);
