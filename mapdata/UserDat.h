#pragma once

#include "base/ColorValue.h"
#include "map/GisGeometry.h"

#include <QString>
#include <QStringList>

#include <vector>

class QIODevice;
class TGisLayer;
class TGisProject;

// The user data file "user.dat": an installation's own layers, and objects in them, added to the
// map at start. Plain Windows-1251 text, one line each, items separated by ","; before a line is
// split every ",," becomes ", ," until none is left, and a "," inside single or double quotes does
// not split. By the first item:
//   "@"  offset: vertical and horizontal map units added to the objects that follow;
//   "$"  layer: code (200 and up make a layer), a text, an integer, a text, then pen width, pen
//        colour, pen style, brush colour, brush style (each optional);
//   "*"  object of the current user layer, in the object text form (TGisObject::LoadFromText);
//   anything else is ignored. A line with fewer than two items (an empty line) ends the file.
// The file is never written.

// A user layer's pen and brush. Styles are numbered as the file has them: pen 0 solid, 1 dash,
// 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none, 6 inside frame; brush 0 solid, 1 clear, 2 horizontal,
// 3 vertical, 4 forward diagonal, 5 backward diagonal, 6 cross, 7 diagonal cross. Colours are colour
// values (red in the lowest byte).
struct TUserLayerStyle
{
    int PenWidth = 0;
    int PenStyle = 0;
    TColor PenColor = 0;
    TColor BrushColor = 0;
    int BrushStyle = 0;
};

// A layer line that made (or found) a layer, with what the line keeps with it (items 3 to 5 mean
// what the installation wants; they are not shown).
struct TUserLayerEntry
{
    int Code = 0;
    int StyleIndex = 0;
    QString Text1;  // item 3
    int Number = 0; // item 4
    QString Text2;  // item 5
};

// A line that could not be used, and why.
struct TUserDataSkip
{
    int Line = 0; // from 1
    QString Reason;
};

// What a read of the file made.
struct TUserDataResult
{
    bool Read = false;      // the file was there and was read
    int UserLayerCode = -1; // the current user layer code after the last line
    int LinesRead = 0;      // up to the line that ended the file, or the last one
    int EndLine = 0;        // the line with fewer than two items that ended the reading; 0 for none
    std::vector<TUserLayerEntry> Layers;
    int Objects = 0;
    std::vector<TUserDataSkip> Skipped;
};

// Limits on what the file may make; lines beyond them are skipped.
inline constexpr qint64 UserDatMaxLineBytes = 16 * 1024 * 1024;
inline constexpr int UserDatMaxLayers = 1000;
inline constexpr int UserDatMaxObjects = 200'000;
inline constexpr qint64 UserDatMaxPoints = 4'000'000; // over all user objects

// Reads the lines of the user data file into a project, one at a time. The project is kept busy
// by the caller (LoadUserData does) so that the map is painted once, afterwards.
class TUserDataReader
{
public:
    explicit TUserDataReader(TGisProject &project);

    // One line (without its line end); false when it ends the reading.
    bool ReadLine(const QString &line);
    // A line too long to be read at all: skipped.
    void SkipLine(const QString &reason);

    // The layer of the current user layer code, made with this style (a pen width of 0 gives a
    // 2-pixel green pen and a clear brush) unless a layer of that code exists already.
    TGisLayer *EnsureUserLayer(TUserLayerStyle style);

    int UserLayerCode() const { return m_result.UserLayerCode; }
    const TGisPoint &Offset() const { return m_offset; }
    const TUserDataResult &Result() const { return m_result; }
    TUserDataResult &Result() { return m_result; }

private:
    void ReadOffsetLine(const QStringList &items);
    void ReadLayerLine(const QStringList &items);
    void ReadObjectLine(const QString &line);
    void Skip(const QString &reason);

    TGisProject &m_project;
    TGisPoint m_offset;
    // The current code stands for a layer whose line could be used; objects of a damaged layer
    // line are skipped rather than put into the layer before it.
    bool m_layerUsable = true;
    qint64 m_points = 0;
    int m_layersMade = 0;
    int m_line = 0;
    TUserDataResult m_result;
};

// The items of one line: ",," made ", ," until none is left, then split at commas outside quotes.
QStringList UserDataItems(const QString &line);

// Reads a whole file from the device (Windows-1251 lines ending in LF or CR LF) into the project,
// keeping the project busy meanwhile.
TUserDataResult ReadUserData(TGisProject &project, QIODevice &device);
// The file at that path; nothing when it does not exist or cannot be opened.
TUserDataResult ReadUserDataFile(TGisProject &project, const QString &path);
// The main window's step: "user.dat" of the current folder, when the setting "LoadUserDat" is 1.
TUserDataResult LoadUserData(TGisProject &project);
// The file's name, relative to the current folder.
QString UserDataFileName();
