#pragma once

#include <QByteArray>
#include <QString>

// Windows-1251 (Cyrillic) text: the code page of the database connection and of the per-user files.
// The undefined byte 0x98 maps to U+0098 so that every byte sequence survives a round trip.

// Every byte becomes one character.
QString DecodeCp1251(const QByteArray &bytes);

// Every character becomes one byte; characters outside the code page (a surrogate pair counts as one
// character) become '?'.
QByteArray EncodeCp1251(const QString &text);
