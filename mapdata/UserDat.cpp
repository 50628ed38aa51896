/*
 * Reads a user data file into the project line by line. ReadUserData cuts the device's bytes into
 * lines itself, decodes each one from CP1251 and hands it to a single TUserDataReader. The reader
 * splits the line into comma items and acts on the first one: "@" sets an offset added to later
 * objects, "$" selects or creates a user layer with its style, and "*" adds one polygon object to
 * the current layer. The reader keeps the current layer code and whether it is usable, the offset,
 * and running counts of layers made, objects and points. Every rejected line is recorded with its
 * number and reason, and a line with fewer than two items ends the reading.
 */
#include "mapdata/UserDat.h"

#include "base/Cp1251.h"
#include "base/Settings.h"
#include "map/GisLayers.h"
#include "map/GisObject.h"
#include "map/GisObjectKinds.h"
#include "map/GisPointLimits.h"
#include "map/GisProject.h"

#include <QFile>
#include <QIODevice>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Layer codes below this are not user layers, and objects under them are skipped.
constexpr int MinUserLayerCode = 200;
constexpr int LayerLineStyleItems = 5; // a layer is made only from a line of at least this many items
constexpr int MaxPenWidth = 100;
constexpr int MaxPenStyle = 6;
constexpr int MaxBrushStyle = 7;
constexpr int MaxSystemColourNumber = 30;
constexpr TColor DefaultPenColour = 32768; // green 128
constexpr int DefaultPenWidth = 2;
constexpr int ClearBrush = 1;
// Bytes read from the device per call.
constexpr qint64 ReadBlockBytes = 64 * 1024;

// Item n (from 1) as a decimal integer; 0 when it is missing or not a number.
qint64 ItemInteger(const QStringList &items, int n)
{
    if (n < 1 || n > items.size())
        return 0;
    bool ok = false;
    // Base 10 only, so "0x10" or a value beyond qint64 gives 0.
    const qint64 value = items.at(n - 1).trimmed().toLongLong(&ok, 10);
    return ok ? value : 0;
}

int ItemInt32(const QStringList &items, int n)
{
    if (n < 1 || n > items.size())
        return 0;
    bool ok = false;
    // A value outside int gives 0 rather than being cut down.
    const int value = items.at(n - 1).trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

// Item n as a decimal number with "." as separator; 0 for anything else, also for a number too
// large to be one.
double ItemNumber(const QStringList &items, int n)
{
    if (n < 1 || n > items.size())
        return 0;
    bool ok = false;
    const double value = items.at(n - 1).trimmed().toDouble(&ok);
    // isfinite also turns the texts "inf" and "nan" into 0.
    return ok && std::isfinite(value) ? value : 0;
}

// A colour value of the file: an explicit colour, or a system colour (fourth byte set) with a
// number the palette knows. Written signed or unsigned.
bool ReadColour(qint64 value, TColor &colour)
{
    // A negative value is read as 32-bit two's complement. For example, −16777201 becomes
    // 0xFF00000F, which is system colour 15.
    if (value < 0)
        value += qint64(1) << 32;
    // Values below −2^32 stay negative, and values above 32 bits are rejected.
    if (value < 0 || value > 0xFFFFFFFF)
        return false;
    const auto candidate = static_cast<TColor>(value);
    if (candidate <= 0xFFFFFF) {
        colour = candidate;
        return true;
    }
    // Only a value with top byte 0xFF, zero middle bytes and a number of at most
    // MaxSystemColourNumber is taken as a system colour.
    if ((candidate & 0xFFFFFF00u) == 0xFF000000u && (candidate & 0xFF) <= MaxSystemColourNumber) {
        colour = candidate;
        return true;
    }
    return false;
}

Qt::PenStyle PenStyleOf(int style)
{
    switch (style) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    case 5:
        return Qt::NoPen;
    default: // 0 solid, 6 inside frame
        return Qt::SolidLine;
    }
}

Qt::BrushStyle BrushStyleOf(int style)
{
    switch (style) {
    case 1:
        return Qt::NoBrush;
    case 2:
        return Qt::HorPattern;
    case 3:
        return Qt::VerPattern;
    case 4:
        return Qt::FDiagPattern;
    case 5:
        return Qt::BDiagPattern;
    case 6:
        return Qt::CrossPattern;
    case 7:
        return Qt::DiagCrossPattern;
    default:
        return Qt::SolidPattern;
    }
}

bool PointsAreNumbers(const TGisPointArray &points)
{
    for (const TGisPoint &p : points) {
        if (!std::isfinite(p.X) || !std::isfinite(p.Y))
            return false;
    }
    return true;
}

} // namespace

QStringList UserDataItems(const QString &line)
{
    QString text = line;
    // Every empty item between two commas becomes a single space, which trims to empty, so items
    // keep their numbers. One replace pass leaves ",,," as ", ,,", hence the loop.
    while (text.contains(QLatin1String(",,")))
        text.replace(QLatin1String(",,"), QLatin1String(", ,"));
    return SplitCommaList(text);
}

TUserDataReader::TUserDataReader(TGisProject &project) : m_project(project) {}

void TUserDataReader::Skip(const QString &reason)
{
    // Records the number of the line being read, so every skip names the line that caused it.
    m_result.Skipped.push_back(TUserDataSkip{m_line, reason});
}

void TUserDataReader::SkipLine(const QString &reason)
{
    // For a line that is not read at all (too long), it still counts toward the line numbers.
    ++m_line;
    m_result.LinesRead = m_line;
    Skip(reason);
}

bool TUserDataReader::ReadLine(const QString &line)
{
    ++m_line;
    m_result.LinesRead = m_line;
    const QStringList items = UserDataItems(line);
    // EndLine marks where reading stopped, and returning false stops the delivery loop. A line
    // with any other first item is counted and otherwise ignored.
    if (items.size() < 2) {
        m_result.EndLine = m_line;
        return false;
    }
    const QString kind = items.front();
    if (kind == u"@")
        ReadOffsetLine(items);
    else if (kind == u"$")
        ReadLayerLine(items);
    else if (kind == u"*")
        ReadObjectLine(line);
    return true;
}

void TUserDataReader::ReadOffsetLine(const QStringList &items)
{
    // A missing horizontal offset is 0, as a missing number is anywhere in the file.
    m_offset = TGisPoint{ItemNumber(items, 2), ItemNumber(items, 3)};
}

void TUserDataReader::ReadLayerLine(const QStringList &items)
{
    const int code = ItemInt32(items, 2);
    // The code is taken before any check. A code below MinUserLayerCode, or a short line, keeps
    // the layer usable but makes no layer and no entry. Objects then either fail the code check
    // or, with a valid code, make the layer with the default style on the first object.
    m_result.UserLayerCode = code;
    m_layerUsable = true;
    if (code < MinUserLayerCode || items.size() < LayerLineStyleItems)
        return;

    TUserLayerStyle style;
    // Items 6 to 10 are pen width, pen colour, pen style, brush colour and brush style.
    // items.value uses 0-based indices, so value(6) is item 7. A missing colour item reads as 0,
    // which is black and valid.
    const qint64 width = ItemInteger(items, 6);
    const qint64 penStyle = ItemInteger(items, 8);
    const qint64 brushStyle = ItemInteger(items, 10);
    QString fault;
    if (width < 0 || width > MaxPenWidth)
        fault = QStringLiteral("pen width %1 is not within 0..%2").arg(width).arg(MaxPenWidth);
    else if (!ReadColour(ItemInteger(items, 7), style.PenColor))
        fault = QStringLiteral("pen colour %1 is not a colour").arg(items.value(6).trimmed());
    else if (penStyle < 0 || penStyle > MaxPenStyle)
        fault = QStringLiteral("pen style %1 is not within 0..%2").arg(penStyle).arg(MaxPenStyle);
    else if (!ReadColour(ItemInteger(items, 9), style.BrushColor))
        fault = QStringLiteral("brush colour %1 is not a colour").arg(items.value(8).trimmed());
    else if (brushStyle < 0 || brushStyle > MaxBrushStyle)
        fault = QStringLiteral("brush style %1 is not within 0..%2").arg(brushStyle).arg(MaxBrushStyle);
    else if (!m_project.Layers().FindLayer(code) && m_layersMade >= UserDatMaxLayers)
        fault = QStringLiteral("more than %1 user layers").arg(UserDatMaxLayers);
    if (!fault.isEmpty()) {
        // No layer for the objects below it: they are skipped until the next layer line.
        m_result.UserLayerCode = -1;
        m_layerUsable = false;
        Skip(fault);
        return;
    }
    style.PenWidth = static_cast<int>(width);
    style.PenStyle = static_cast<int>(penStyle);
    style.BrushStyle = static_cast<int>(brushStyle);

    // EnsureUserLayer pushes an entry for every call, so back() is the entry for this line.
    EnsureUserLayer(style);
    TUserLayerEntry &entry = m_result.Layers.back();
    entry.Text1 = items.value(2);
    entry.Number = ItemInt32(items, 4);
    entry.Text2 = items.value(4);
}

TGisLayer *TUserDataReader::EnsureUserLayer(TUserLayerStyle style)
{
    // A width of 0 (also a missing one) replaces pen width, pen colour and brush style with the
    // defaults; the pen style and brush colour from the line stay.
    if (style.PenWidth == 0) {
        style.PenWidth = DefaultPenWidth;
        style.PenColor = DefaultPenColour;
        style.BrushStyle = ClearBrush;
    }
    const int code = m_result.UserLayerCode;
    TGisLayer *layer = m_project.Layers().FindLayer(code);
    // An existing layer with this code is reused with its own style; the style argument only
    // shapes a new one. The new style takes the next free style code, and the layer is bound to
    // that style's index.
    if (!layer) {
        TGisStyle record;
        m_project.InitStyle(record);
        record.Pen = QPen(ToQColor(style.PenColor), style.PenWidth, PenStyleOf(style.PenStyle));
        record.Brush = QBrush(ToQColor(style.BrushColor), BrushStyleOf(style.BrushStyle));
        record.Code = m_project.MaxStyleCode() + 1;
        const int index = m_project.AddStyle(record);
        layer = m_project.Layers().GetLayer(code, index);
        ++m_layersMade;
    }
    m_result.UserLayerCode = layer->Code();
    m_result.Layers.push_back(TUserLayerEntry{layer->Code(), layer->StyleIndex(), QString(), 0, QString()});
    return layer;
}

void TUserDataReader::ReadObjectLine(const QString &line)
{
    const int code = m_result.UserLayerCode;
    if (!m_layerUsable) {
        Skip(QStringLiteral("object of a layer line that could not be used"));
        return;
    }
    if (code < MinUserLayerCode) {
        Skip(QStringLiteral("object line without a user layer (code %1)").arg(code));
        return;
    }
    // Checked here as well because an object of a layer not yet made would create one.
    if (!m_project.Layers().FindLayer(code) && m_layersMade >= UserDatMaxLayers) {
        Skip(QStringLiteral("more than %1 user layers").arg(UserDatMaxLayers));
        return;
    }
    if (m_result.Objects >= UserDatMaxObjects) {
        Skip(QStringLiteral("more than %1 user objects").arg(UserDatMaxObjects));
        return;
    }
    // Read first into an object of no project, so that a line that cannot be used leaves nothing
    // behind in the project (tag names, a wider extent).
    qint64 pointCount = 0;
    // Only the point-limit error is caught; any other exception from parsing leaves the reader and
    // reaches the caller.
    try {
        const std::unique_ptr<TGisObject> probe = CreateGisObject(TGisKind::Poly, nullptr);
        probe->LoadFromText(line);
        if (probe->PointCount() == 0) {
            Skip(QStringLiteral("object without points (its point text does not decode)"));
            return;
        }
        probe->MoveBy(m_offset.X, m_offset.Y);
        if (!PointsAreNumbers(probe->Points())) {
            Skip(QStringLiteral("object with a point that is not a number"));
            return;
        }
        pointCount = probe->PointCount();
    } catch (const TGisPointLimitError &) {
        Skip(QStringLiteral("object with more than %1 points").arg(GisMaxObjectPoints));
        return;
    }
    // Written as a subtraction so the sum cannot overflow. For example, with a limit of 1000 and
    // 990 points used, an object of 20 points is skipped.
    if (pointCount > UserDatMaxPoints - m_points) {
        Skip(QStringLiteral("more than %1 points in user objects").arg(UserDatMaxPoints));
        return;
    }

    // Loading into the project widens its extent by the unmoved points, so the extent is saved
    // first and restored after the move.
    const TGisRect extent = m_project.Extent();
    std::unique_ptr<TGisObject> object = CreateGisObject(TGisKind::Poly, &m_project);
    object->LoadFromText(line);
    object->MoveBy(m_offset.X, m_offset.Y);
    // The points before the move must not widen the map; storing the object extends it by the
    // moved ones.
    m_project.SetExtent(extent);
    TGisLayer *layer = m_project.Layers().FindLayer(code);
    // Makes the layer here when its layer line was too short to make it, using the default style.
    if (!layer)
        layer = EnsureUserLayer(TUserLayerStyle{});
    object->SetLayerCode(code);
    object->SetGpt(layer->StyleIndex());
    m_project.SetObject(-1, std::move(object));
    m_points += pointCount;
    ++m_result.Objects;
}

TUserDataResult ReadUserData(TGisProject &project, QIODevice &device)
{
    // The project stays marked busy for the whole read, and the result counts as read even when
    // the device yields no line.
    const TGisBusyGuard busy(project);
    TUserDataReader reader(project);
    reader.Result().Read = true;
    // One line to the reader; false when it ends the reading.
    const auto deliver = [&reader](QByteArray &line, bool tooLong) {
        // The carriage return is removed before the length check, so it never counts toward the
        // limit.
        if (line.endsWith('\r'))
            line.chop(1);
        if (tooLong || line.size() > UserDatMaxLineBytes) {
            reader.SkipLine(QStringLiteral("line longer than %1 bytes").arg(UserDatMaxLineBytes));
            return true;
        }
        return reader.ReadLine(DecodeCp1251(line));
    };
    // Read in blocks and cut into lines here, so that a line costs what it holds and one far too
    // long is passed over without being kept.
    std::vector<char> block(static_cast<std::size_t>(ReadBlockBytes));
    QByteArray line;
    bool tooLong = false;
    for (;;) {
        const qint64 got = device.read(block.data(), ReadBlockBytes);
        if (got <= 0)
            break;
        const char *p = block.data();
        const char *const end = p + got;
        while (p < end) {
            const auto *newline =
                static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            const char *stop = newline ? newline : end;
            // The extra byte leaves room for a trailing carriage return. With a limit of 1000, a
            // 1000-byte line plus CR keeps 1001 bytes and passes after the chop. A 1001-byte line
            // without CR is also kept but then rejected in deliver.
            if (!tooLong && line.size() + (stop - p) > UserDatMaxLineBytes + 1) {
                tooLong = true;
                line.clear();
            }
            if (!tooLong)
                line.append(p, stop - p);
            // Without a newline the piece stays in line, and the next block continues it.
            if (!newline)
                break;
            if (!deliver(line, tooLong))
                return reader.Result();
            line.clear();
            tooLong = false;
            p = newline + 1;
        }
    }
    // The last line, when the file does not end with a line end.
    if (!line.isEmpty() || tooLong)
        deliver(line, tooLong);
    return reader.Result();
}

TUserDataResult ReadUserDataFile(TGisProject &project, const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives a default result without reading, leaving Read unset.
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return TUserDataResult{};
    return ReadUserData(project, file);
}

QString UserDataFileName()
{
    // A relative name, so QFile resolves it against the current working folder.
    return QStringLiteral("user.dat");
}

TUserDataResult LoadUserData(TGisProject &project)
{
    // Reads only when the setting is exactly 1.
    if (ReadLoadUserDatSetting() != 1)
        return TUserDataResult{};
    return ReadUserDataFile(project, UserDataFileName());
}
