/*
 * Loads the map database into a project: the main record's point blob, then every object row whose
 * layer code is loaded, each decoded from its slice of the blob, with routes and stops registered
 * in the transport index. After the objects, each route's stops are linked from the link rows by
 * stop code, which needs all stops registered. A module-wide flag makes nested calls return at
 * once, and the start and end times of the last load stay readable. LoadingScope guarantees the
 * progress bar, flag and end time are settled however a load ends.
 */
#include "mapdata/GisLoader.h"

#include "base/LoadProgress.h"
#include "db/Query.h"
#include "map/GisObjectKinds.h"
#include "map/GisPointLimits.h"
#include "map/GisPointRecord.h"
#include "map/GisProject.h"
#include "map/GisStandardStyles.h"
#include "map/TransInfo.h"
#include "mapdata/TData.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>

#include <optional>
#include <stdexcept>

namespace {

// Events processed during a load can request another load; this flag makes such a call return
// without doing anything.
bool g_loading = false;
qint64 g_startMs = 0;
qint64 g_endMs = 0;

constexpr int LayerRoutes = 36;
constexpr int LayerStops = 37;
constexpr int ProgressEvery = 200;
constexpr int EventsEvery = 100;

// The kind an object row of a layer code becomes; none for the layers that are not loaded.
std::optional<TGisKind> KindOfLayer(int code)
{
    // Codes not listed become plain polygons; rows whose code gives none are skipped and take no
    // slot.
    switch (code) {
    case 0:
    case 5:
    case 7:
    case 8:
    case 34:
        return std::nullopt;
    case 6:
        return TGisKind::Ulica;
    case 11:
    case 12:
    case 13:
    case 14:
        return TGisKind::JD;
    case 15:
        return TGisKind::Line;
    case 19:
        return TGisKind::Raj;
    case 30:
    case 31:
    case 32:
    case 33:
        return TGisKind::Zdanie;
    case LayerRoutes:
        return TGisKind::Marsh;
    case LayerStops:
        return TGisKind::Ost;
    case 38:
        return TGisKind::Samo;
    default:
        return TGisKind::Poly;
    }
}

int ColumnIndex(const db::Query &query, const QString &name)
{
    // Column names match regardless of case.
    const QStringList names = query.fieldNames();
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    query.fieldByName(name); // raises the layer's own "not found" error
    return -1;
}

// Ends a load however it ends: the bar to its end, the loading flag cleared, the end time taken.
class LoadingScope
{
public:
    LoadingScope()
    {
        g_loading = true;
        g_startMs = QDateTime::currentMSecsSinceEpoch();
        g_endMs = 0;
    }
    ~LoadingScope()
    {
        // Runs on exceptions too, so the flag never stays set after a failed load.
        FinishLoadProgress();
        g_loading = false;
        g_endMs = QDateTime::currentMSecsSinceEpoch();
    }
    LoadingScope(const LoadingScope &) = delete;
    LoadingScope &operator=(const LoadingScope &) = delete;
};

[[noreturn]] void ThrowSliceOutside(int objCode, qint64 offset, qint64 length, qsizetype blobSize)
{
    const QString message = QStringLiteral("The points of object %1 lie outside the point blob "
                                           "(offset %2, length %3, blob of %4 bytes)")
                                .arg(objCode)
                                .arg(offset)
                                .arg(length)
                                .arg(blobSize);
    throw std::runtime_error(message.toStdString());
}

[[noreturn]] void ThrowMapPointLimit(int objCode, qint64 declared, qint64 before)
{
    throw TGisPointLimitError(QStringLiteral("The points of object %1 (%2 declared) bring the map to more "
                                             "than the limit of %3 points (%4 before it)")
                                  .arg(objCode)
                                  .arg(declared)
                                  .arg(GisMaxMapPoints)
                                  .arg(before));
}

// Reads the object rows into the project from slot 0 on; returns the number of objects stored. On an
// error the slots left over are dropped before the error goes on.
int ReadObjects(TGisProject &project, TData &data, TTransInfo &transport, const QByteArray &mainBuffer,
                const TGisBaseRect &base)
{
    db::Query &rows = data.ibqObj;
    if (!rows.isActive())
        rows.open();
    rows.last();
    const int rowCount = rows.recordCount();
    // The slots are sized for every row; rows of skipped layers or an abort leave trailing slots
    // that the final SetObjectCount cuts off.
    project.SetObjectCount(rowCount);
    SetLoadProgressMaximum(rowCount);

    int loaded = 0;
    try {
        const int codeColumn = ColumnIndex(rows, QStringLiteral("OBJ_CODE"));
        const int layerColumn = ColumnIndex(rows, QStringLiteral("LA_CODE"));
        const int gptColumn = ColumnIndex(rows, QStringLiteral("GPT"));
        const int offsetColumn = ColumnIndex(rows, QStringLiteral("OBJ_MAX_TOP"));
        const int lengthColumn = ColumnIndex(rows, QStringLiteral("OBJ_MAX_BOTTOM"));

        TGisSliceInflater inflater;
        QByteArray pointBuffer;
        qint64 mapPoints = 0; // declared so far
        int n = 0;
        // An abort request ends the loop early; the objects read so far are kept.
        for (bool more = rows.first(); more && !LoadAbortRequested(); more = rows.next()) {
            ++n;
            // Progress is reported every 200 rows and events are processed every 100, so at row
            // 200 both happen.
            if (n % ProgressEvery == 0)
                SetLoadProgressPosition(n);
            if (n % EventsEvery == 0 && QCoreApplication::instance())
                QCoreApplication::processEvents();

            const int layer = static_cast<int>(rows.field(layerColumn).asInt());
            const std::optional<TGisKind> kind = KindOfLayer(layer);
            if (!kind)
                continue;
            std::unique_ptr<TGisObject> object = CreateGisObject(*kind, &project);
            object->SetGpt(static_cast<int>(rows.field(gptColumn).asInt()));
            object->SetLayerCode(layer);
            object->SetCode(static_cast<int>(rows.field(codeColumn).asInt()));

            // Clearing keeps the allocation; an empty buffer means an object with no points when
            // there is no blob or its length is 0.
            pointBuffer.resize(0);
            const qint64 length = rows.field(lengthColumn).asInt();
            if (!mainBuffer.isEmpty() && length != 0) {
                const qint64 offset = rows.field(offsetColumn).asInt();
                // Written as length > size - offset so no sum can overflow: in a blob of 1000
                // bytes, offset 900 with length 200 fails since 200 > 100.
                if (offset < 0 || length < 0 || offset > mainBuffer.size() ||
                    length > mainBuffer.size() - offset)
                    ThrowSliceOutside(object->Code(), offset, length, mainBuffer.size());
                inflater.Inflate(mainBuffer.constData() + offset, static_cast<std::size_t>(length),
                                 pointBuffer);
            }
            const auto *record = reinterpret_cast<const unsigned char *>(pointBuffer.constData());
            const auto recordSize = static_cast<std::size_t>(pointBuffer.size());
            // Rows may share a slice, so the map as a whole has a limit too. A count above the limit
            // of one object is refused by the decoder.
            const qint64 declared = DeclaredPointCount(record, recordSize);
            if (declared <= GisMaxObjectPoints) {
                // Tested as a subtraction so the total cannot overflow: with mapPoints 10 below
                // the limit, 20 declared points fail.
                if (declared > GisMaxMapPoints - mapPoints)
                    ThrowMapPointLimit(object->Code(), declared, mapPoints);
                mapPoints += declared;
            }
            DecodePointRecord(record, recordSize, base, *object);

            // The index receives a plain pointer before ownership moves to the project; the object
            // itself does not move, so the pointer stays valid.
            if (layer == LayerRoutes)
                transport.AddMarsh(static_cast<TGisMarsh *>(object.get()));
            else if (layer == LayerStops)
                transport.AddOst(static_cast<TGisOst *>(object.get()));
            project.SetObject(loaded, std::move(object));
            ++loaded;
        }
    } catch (...) {
        // Trimming to the objects stored leaves no empty slots behind the error.
        project.SetObjectCount(loaded);
        rows.close();
        throw;
    }
    rows.close();
    project.SetObjectCount(loaded);
    return loaded;
}

} // namespace

void LoadMap(TGisProject *project, TData &data, TTransInfo &transport)
{
    // A nested call while loading, or a null project, returns quietly.
    if (g_loading || !project)
        return;
    LoadingScope loading;
    // Cleared inside the load so an abort requested for an earlier load does not stop this one.
    ClearLoadAbortRequest();
    transport.Clear();
    // A project that already has a reader keeps it.
    if (!project->TagReader())
        project->SetTagReader(&data);

    AddStandardStyles(*project);
    const TGisBusyGuard busy(*project);

    const TGisBaseRect base = data.GetBaseRect();

    QByteArray mainBuffer;
    if (!data.ibqMainObj.isActive())
        data.ibqMainObj.open();
    data.ibqMainObj.last();
    // Unless there is exactly one main row the buffer stays empty and every object is loaded
    // without points.
    if (data.ibqMainObj.recordCount() == 1)
        mainBuffer = data.ibqMainObj.fieldByName(QStringLiteral("OBJ_POINTS")).asBytes();

    ReadObjects(*project, data, transport, mainBuffer, base);
    // Links come last because the stop lookup is built from the stops just registered.
    LinkRouteStops(project, data, transport);
}

void LoadMap(TGisProject *project)
{
    if (g_loading || !project)
        return;
    TData *data = TData::instance();
    // Unlike LinkRouteStops, a missing data module is an error here.
    if (!data)
        throw std::runtime_error("The map database is not open");
    LoadMap(project, *data, TTransInfo::Instance());
}

void LinkRouteStops(TGisProject *project, TData &data, TTransInfo &transport)
{
    if (!project)
        return;
    QHash<int, int> stopOfCode;
    // With repeated codes the first stop in load order is kept.
    for (int i = 0; i < transport.OstCount(); ++i) {
        const TGisOst *stop = transport.Osts[static_cast<std::size_t>(i)].Ost;
        if (stop && !stopOfCode.contains(stop->Code()))
            stopOfCode.insert(stop->Code(), i);
    }
    for (MarshRec &route : transport.Marshes) {
        route.OstIdx.clear();
        if (!route.Marsh)
            continue;
        data.OpenLinks(route.Marsh->Code(), 1);
        db::Query &links = data.ibqLin;
        const int stopColumn = ColumnIndex(links, QStringLiteral("OBJ_CODE_2"));
        // Stops follow the order of the link rows; null codes and codes not among the stops are
        // dropped, while repeated neighbours are kept, unlike in MatchRouteStops.
        for (bool more = links.first(); more; more = links.next()) {
            const db::Field stopCode = links.field(stopColumn);
            if (stopCode.isNull())
                continue;
            const auto found = stopOfCode.constFind(static_cast<int>(stopCode.asInt()));
            if (found != stopOfCode.constEnd())
                route.OstIdx.push_back(found.value());
        }
    }
}

void LinkRouteStops(TGisProject *project)
{
    TData *data = TData::instance();
    // Without a data module nothing happens and no error is raised.
    if (!project || !data)
        return;
    LinkRouteStops(project, *data, TTransInfo::Instance());
}

bool MapLoading()
{
    return g_loading;
}

qint64 MapLoadStartMs()
{
    // The end time is 0 while a load runs; both times are set by LoadingScope.
    return g_startMs;
}

qint64 MapLoadEndMs()
{
    return g_endMs;
}
