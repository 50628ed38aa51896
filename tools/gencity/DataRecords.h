#pragma once

#include "tools/gencity/CityRandom.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The binary records of the DATA table: the logo table (record 1) and the contacts table
// (record 2).
namespace gencity::records {

struct LogoEntry
{
    qint32 code = 0;     // the logo's code (the enterprise), not negative
    qint32 vertical = 0; // the enterprise's location in map units
    qint32 horizontal = 0;
    QByteArray bitmap; // Windows bitmap file
};

// Layout 0: every entry followed by its own picture.
QByteArray logoTable(const QList<LogoEntry> &entries);
// Layout 1: the heads with tile sizes, then one bitmap with the tiles one below the other.
QByteArray logoAtlasTable(const QList<LogoEntry> &entries);

struct ContactEntry
{
    qint32 code = 0; // GIS_PRED_CODE
    QString phone, fax, email, web;
};

// Entries with a random key each; code and length stored xor the key, the payload (the four
// texts in Windows-1251 joined by 0x01) deflated without the zlib header.
QByteArray contactsTable(const QList<ContactEntry> &entries, CityRandom &random);

} // namespace gencity::records
