/*
 * Keeps a city's place on the earth as a GeoReference, stores it as text in DATA record 3, and
 * projects between degrees and map metres through PROJ. readGeoReference reads the stored text
 * back through fromText and falls back to the demo city. LocalProjection builds one PROJ pipeline
 * for its reference in the constructor and uses it in both directions, shifting by the reference's
 * map centre so that the reference point lands at (horizontal, vertical).
 */
#include "tools/osm/OsmGeoReference.h"

#include "db/Query.h"

#include <QStringList>

#include <cmath>
#include <proj.h>
#include <stdexcept>

namespace osm {

GeoReference GeoReference::demoCity()
{
    // Somewhere plausible for a city of the steppe by a big river; the demo city has no real place.
    return GeoReference{47.85, 35.12, CentreHorizontal, CentreVertical};
}

// Nine decimals keep the degrees to about a tenth of a millimetre on the ground, so a written and
// reread text projects almost identically.
QString GeoReference::toText() const
{
    return QStringLiteral("tmerc %1 %2 %3 %4")
        .arg(QString::number(latitude, 'f', 9), QString::number(longitude, 'f', 9))
        .arg(horizontal)
        .arg(vertical);
}

std::optional<GeoReference> GeoReference::fromText(const QString &text)
{
    // simplified() folds runs of whitespace and trims the ends, so extra spaces or a trailing
    // newline still split into exactly five words; for example "tmerc 47.85 35.12 6320000 5542500"
    // gives the demo city's reference.
    const QStringList parts = text.simplified().split(u' ');
    if (parts.size() != 5 || parts[0] != u"tmerc")
        return std::nullopt;
    bool ok[4] = {};
    GeoReference r{parts[1].toDouble(&ok[0]), parts[2].toDouble(&ok[1]), parts[3].toInt(&ok[2]),
                   parts[4].toInt(&ok[3])};
    // Any unparsable number, a latitude beyond 85 degrees or a longitude beyond 180 degrees
    // rejects the whole text.
    if (!(ok[0] && ok[1] && ok[2] && ok[3]) || std::abs(r.latitude) > 85 || std::abs(r.longitude) > 180)
        return std::nullopt;
    return r;
}

GeoReference readGeoReference(db::Connection &connection, db::Transaction &transaction)
{
    db::Query query(connection, transaction);
    query.setSql(QStringLiteral("select DA_VALUE from DATA where DA_CODE = %1").arg(GeoReferenceRecord));
    query.open();
    // Only the first row of the record is used; a missing row or unreadable text falls through to
    // the demo city.
    if (query.first()) {
        if (const auto r = GeoReference::fromText(
                QString::fromUtf8(query.fieldByName(QStringLiteral("DA_VALUE")).asBytes())))
            return *r;
    }
    return GeoReference::demoCity();
}

// Owns the PROJ context and the operation made in it; the operation is destroyed before its
// context.
struct LocalProjection::Proj
{
    PJ_CONTEXT *context = nullptr;
    PJ *operation = nullptr;
    ~Proj()
    {
        if (operation)
            proj_destroy(operation);
        if (context)
            proj_context_destroy(context);
    }
};

LocalProjection::LocalProjection(const GeoReference &reference) : m_reference(reference), m_proj(new Proj)
{
    m_proj->context = proj_context_create();
    // Degrees in and out, so nothing depends on the axis order of a geographic CRS.
    const QByteArray definition =
        QStringLiteral("+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad "
                       "+step +proj=tmerc +lat_0=%1 +lon_0=%2 +k=1 +x_0=0 +y_0=0 +ellps=WGS84")
            .arg(QString::number(reference.latitude, 'f', 9), QString::number(reference.longitude, 'f', 9))
            .toLatin1();
    m_proj->operation = proj_create(m_proj->context, definition.constData());
    // If this throws, the already built m_proj is still destroyed, so the context is freed.
    if (!m_proj->operation)
        throw std::runtime_error(
            std::string("PROJ cannot make the projection: ") +
            proj_context_errno_string(m_proj->context, proj_context_errno(m_proj->context)));
}

LocalProjection::~LocalProjection() = default;

QPointF LocalProjection::toMap(double longitude, double latitude) const
{
    // The pipeline's output is metres from the reference point, so the reference's own longitude
    // and latitude give (0, 0) and thus the map point (horizontal, vertical).
    const PJ_COORD out = proj_trans(m_proj->operation, PJ_FWD, proj_coord(longitude, latitude, 0, 0));
    return QPointF(m_reference.horizontal + out.xy.x, m_reference.vertical + out.xy.y);
}

QPointF LocalProjection::toGeographic(const QPointF &map) const
{
    // Undoes toMap: removes the centre, then the inverse pipeline turns metres back through tmerc
    // and unitconvert into degrees, read as lam (longitude) and phi (latitude).
    const PJ_COORD out =
        proj_trans(m_proj->operation, PJ_INV,
                   proj_coord(map.x() - m_reference.horizontal, map.y() - m_reference.vertical, 0, 0));
    return QPointF(out.lp.lam, out.lp.phi);
}

} // namespace osm
