/*
 * Fills a new or empty database with a city model, table by table, inside one row transaction,
 * with one prepared insert per table. writeFileReplacing builds the file under a ".part" name
 * through writeNewFile. writeNewFile creates the schema, opens a connection and calls write. write
 * switches a set of indexes off around writeRows and back on afterwards, also when writeRows
 * throws. writeRows inserts layers and tags, streets, map objects with their shared point blob,
 * route links, rubrics and enterprises, extras and DATA records, commits, and then moves the
 * generators past the codes it used; m_linkCount carries the link count from the links step to
 * that last step.
 */
#include "tools/gencity/DatabaseWriter.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/Transaction.h"

#include <QFile>
#include <QFileInfo>

#include <limits>

namespace gencity {

namespace {

// One prepared insert statement, executed once per row.
class Insert
{
public:
    // Builds "insert into TABLE (A, B) values (:A, :B)", one named parameter per column, and
    // prepares it once, so each row only rebinds values and executes. Each call site in writeRows
    // binds every column of its statement before every exec.
    Insert(db::Connection &connection, db::Transaction &transaction, const QString &table,
           const QStringList &columns)
        : m_query(connection, transaction), m_columns(columns)
    {
        QStringList params;
        for (const QString &c : columns)
            params.append(u':' + c);
        m_query.setSql(
            QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(table, columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
        m_query.prepare();
    }

    // Setters return the insert itself, so a whole row is bound as one chain that ends in exec.
    Insert &set(const QString &column, const QString &value)
    {
        m_query.param(column).setText(value);
        return *this;
    }
    Insert &setInt(const QString &column, qint64 value)
    {
        m_query.param(column).setInt(value);
        return *this;
    }
    // An empty text or a zero code is stored as null.
    Insert &setOrNull(const QString &column, const QString &value)
    {
        if (value.isEmpty())
            m_query.param(column).setNull();
        else
            m_query.param(column).setText(value);
        return *this;
    }
    // Zero means "no reference" here, so a code of 0 becomes null instead of pointing at a row
    // with code 0; any other value, negative ones included, is stored as an integer.
    Insert &setCodeOrNull(const QString &column, qint64 value)
    {
        if (value == 0)
            m_query.param(column).setNull();
        else
            m_query.param(column).setInt(value);
        return *this;
    }
    // An empty byte array, such as a picture or record that was never generated, is stored as
    // null.
    Insert &setBytesOrNull(const QString &column, const QByteArray &value)
    {
        if (value.isEmpty())
            m_query.param(column).setNull();
        else
            m_query.param(column).setBytes(value);
        return *this;
    }
    Insert &setNull(const QString &column)
    {
        m_query.param(column).setNull();
        return *this;
    }
    void exec() { m_query.exec(); }

private:
    db::Query m_query;
    QStringList m_columns;
};

// Turns ASCII column names into the QStringList that Insert takes, reading each one as Latin-1.
QStringList cols(std::initializer_list<const char *> names)
{
    QStringList out;
    for (const char *n : names)
        out.append(QString::fromLatin1(n));
    return out;
}

} // namespace

DatabaseWriter::DatabaseWriter(const CityModel &model) : m_model(model) {}

// Reports the step to the callback if one was set; with no callback, progress is silently skipped.
void DatabaseWriter::step(const QString &text) const
{
    if (m_progress)
        m_progress(text);
}

TGisBaseRect DatabaseWriter::baseRect(const CityModel &model)
{
    // Starts from inverted extremes so the first point sets every side. Top keeps the largest
    // vertical and Bottom the smallest. For points (10, 5) and (30, 2), given as (horizontal,
    // vertical), the result is Left 10, Right 30, Top 5, Bottom 2. A model with no points gets a
    // default-constructed rectangle instead of the inverted extremes.
    TGisBaseRect base{std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::min(),
                      std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
    bool any = false;
    for (const MapObject &o : model.objects) {
        for (const QPointF &p : o.points) {
            const PointRecordWriter::Point g = model.gridPoint(p);
            base.Left = std::min(base.Left, g.horizontal);
            base.Right = std::max(base.Right, g.horizontal);
            base.Top = std::max(base.Top, g.vertical);
            base.Bottom = std::min(base.Bottom, g.vertical);
            any = true;
        }
    }
    return any ? base : TGisBaseRect{};
}

QString DatabaseWriter::writeFileReplacing(const QString &out)
{
    // A leftover ".part" file is removed first, because writeNewFile refuses to write over an
    // existing file.
    const QString partial = out + QStringLiteral(".part");
    QFile::remove(partial);
    try {
        writeNewFile(partial);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    // The target is deleted before the rename, since QFile::rename fails when the destination
    // exists. If either step fails, the partial file is removed and a message is returned rather
    // than thrown.
    if (QFileInfo::exists(out) && !QFile::remove(out)) {
        QFile::remove(partial);
        return QStringLiteral("cannot replace %1").arg(out);
    }
    if (!QFile::rename(partial, out)) {
        QFile::remove(partial);
        return QStringLiteral("cannot rename %1 to %2").arg(partial, out);
    }
    return QString();
}

void DatabaseWriter::writeNewFile(const QString &fileName)
{
    // After this check, any exception deletes the new file, so a failed run leaves neither a
    // schema-only file nor a file with only part of the rows.
    if (QFileInfo::exists(fileName))
        throw db::Error(QStringLiteral("The file %1 exists already").arg(fileName));
    step(QStringLiteral("creating the database and its schema"));
    try {
        db::CreateDatabaseWithSchema(fileName);
        db::Connection connection;
        connection.setDatabaseName(fileName);
        connection.setParam(QStringLiteral("user_name"), QStringLiteral("SYSDBA"));
        // The connection is opened as SYSDBA with the win1251 character set; both parameters must
        // be set before open.
        connection.setParam(QStringLiteral("lc_ctype"), QStringLiteral("win1251"));
        connection.open();
        write(connection);
        connection.close();
    } catch (...) {
        QFile::remove(fileName);
        throw;
    }
}

namespace {

// Indexes that are rebuilt once after the bulk load instead of row by row.
const char *const kBulkIndexes[] = {
    "IDX_OBJECTS_LA_CODE",  "IDX_OBJ_TAGS_OBJ_TA",         "IDX_OBJ_TAGS_TA_CODE",   "IDX_OBJ_ADRS_OBJ_CODE",
    "IDX_OBJ_ADRS_UL_CODE", "IDX_OBJ_LINKS_TYPE_OBJ1",     "IDX_PRED_SPR_PRED_NAME", "IDX_PRED_SPR_DOM_CODE",
    "IDX_PRED_SPR_UL_CODE", "IDX_PRED_RUBS_GIS_PRED_CODE", "IDX_PRED_RUBS_RUB_CODE"};

void setIndexes(db::Connection &connection, bool active)
{
    // Sends one "alter index NAME active" or "alter index NAME inactive" statement per listed
    // index, in list order.
    for (const char *index : kBulkIndexes) {
        connection.executeImmediate(QStringLiteral("alter index %1 %2")
                                        .arg(QString::fromLatin1(index),
                                             active ? QStringLiteral("active") : QStringLiteral("inactive")));
    }
}

} // namespace

void DatabaseWriter::write(db::Connection &connection)
{
    // The indexes are off only while writeRows runs. They are switched back on after its
    // transaction has committed, so each index is rebuilt once over the full set of rows.
    setIndexes(connection, false);
    try {
        writeRows(connection);
    } catch (...) {
        // The rows are rolled back; the indexes must not stay switched off.
        setIndexes(connection, true);
        throw;
    }
    step(QStringLiteral("indexes"));
    setIndexes(connection, true);
}

void DatabaseWriter::writeRows(db::Connection &connection)
{
    // Every block below prepares its statements on this one transaction and drops them at the
    // block's end. The commit happens only after the last DATA record, so an exception before it
    // leaves every row uncommitted.
    db::Transaction transaction(
        connection, {QStringLiteral("concurrency"), QStringLiteral("wait"), QStringLiteral("write")});
    transaction.start();
    const CityModel &m = m_model;

    step(QStringLiteral("layers and tags"));
    {
        Insert layers(connection, transaction, QStringLiteral("LAYERS"),
                      cols({"LA_CODE", "LA_ID", "LA_NAME", "POS", "GPT"}));
        // LA_ID and TA_ID repeat the code, and the names are decoded from UTF-8 literals.
        for (const LayerInfo &l : cityLayers()) {
            layers.setInt(QStringLiteral("LA_CODE"), l.code)
                .setInt(QStringLiteral("LA_ID"), l.code)
                .set(QStringLiteral("LA_NAME"), QString::fromUtf8(l.name))
                .setInt(QStringLiteral("POS"), l.pos)
                .setInt(QStringLiteral("GPT"), l.gpt)
                .exec();
        }
        Insert tags(connection, transaction, QStringLiteral("TAGS"), cols({"TA_CODE", "TA_ID", "TA_NAME"}));
        for (const TagInfo &t : cityTags()) {
            tags.setInt(QStringLiteral("TA_CODE"), t.code)
                .setInt(QStringLiteral("TA_ID"), t.code)
                .set(QStringLiteral("TA_NAME"), QString::fromUtf8(t.name))
                .exec();
        }
    }

    step(QStringLiteral("streets"));
    {
        Insert kinds(connection, transaction, QStringLiteral("ULT_SPR"),
                     cols({"ULT_CODE", "ULT_NAME", "ULT_NAME_UKR", "ULT_SHORT", "ULT_SHORT_UKR"}));
        for (const StreetKind &k : m.streetKinds) {
            kinds.setInt(QStringLiteral("ULT_CODE"), k.code)
                .set(QStringLiteral("ULT_NAME"), k.nameRu)
                .set(QStringLiteral("ULT_NAME_UKR"), k.nameUk)
                .set(QStringLiteral("ULT_SHORT"), k.shortRu)
                .set(QStringLiteral("ULT_SHORT_UKR"), k.shortUk)
                .exec();
        }
        Insert streets(connection, transaction, QStringLiteral("UL_SPR"),
                       cols({"UL_CODE", "UL_NAME", "UL_NAME_UKR", "ULT_CODE"}));
        for (const Street &s : m.streets) {
            // The street's ULT_CODE comes from its kind through m.streetKind, not from the kind's
            // position in streetKinds.
            streets.setInt(QStringLiteral("UL_CODE"), s.code)
                .set(QStringLiteral("UL_NAME"), s.nameRu)
                .set(QStringLiteral("UL_NAME_UKR"), s.nameUk)
                .setInt(QStringLiteral("ULT_CODE"), m.streetKind(s.kind).code)
                .exec();
        }
    }

    step(QStringLiteral("map objects"));
    {
        // The base rectangle comes from the model's raw points, before the consecutive duplicates
        // below are dropped. Every object's points go into one blob built against this same
        // rectangle.
        const TGisBaseRect base = baseRect(m);
        PointBlobBuilder blob(base);
        Insert objects(connection, transaction, QStringLiteral("OBJECTS"),
                       cols({"OBJ_CODE", "OBJ_ID", "LA_CODE", "OBJ_MIN_TOP", "OBJ_MIN_LEFT", "OBJ_MIN_BOTTOM",
                             "OBJ_MIN_RIGHT", "OBJ_MAX_TOP", "OBJ_MAX_BOTTOM"}));
        Insert tags(connection, transaction, QStringLiteral("OBJ_TAGS"),
                    cols({"OBJ_CODE", "TA_CODE", "TA_VALUE"}));
        Insert addresses(connection, transaction, QStringLiteral("OBJ_ADRS"), cols({"OBJ_CODE", "UL_CODE"}));
        for (qsizetype i = 0; i < m.objects.size(); ++i) {
            const MapObject &o = m.objects[i];
            // Object codes come from CityModel::objectCode of the object's index, the same mapping
            // that route stops and enterprise buildings use below, so those references match these
            // rows.
            const int code = CityModel::objectCode(static_cast<int>(i));
            QList<PointRecordWriter::Point> points;
            points.reserve(o.points.size());
            // Per-object bounds start from inverted extremes like baseRect. They are written only
            // when at least one point remains; otherwise the four OBJ_MIN columns are null instead
            // of the sentinel values.
            qint32 top = std::numeric_limits<qint32>::min(), bottom = std::numeric_limits<qint32>::max();
            qint32 left = std::numeric_limits<qint32>::max(), right = std::numeric_limits<qint32>::min();
            for (const QPointF &p : o.points) {
                const PointRecordWriter::Point g = m.gridPoint(p);
                // Rounding may make neighbours equal; the reader would drop them anyway.
                if (!points.isEmpty() && points.last() == g)
                    continue;
                points.append(g);
                top = std::max(top, g.vertical);
                bottom = std::min(bottom, g.vertical);
                left = std::min(left, g.horizontal);
                right = std::max(right, g.horizontal);
            }
            // addPoints tells where this object's points lie in the shared blob. The slice's
            // offset and length are stored in OBJ_MAX_TOP and OBJ_MAX_BOTTOM of the object's row.
            const PointBlobBuilder::SliceRef slice = blob.addPoints(points);
            objects.setInt(QStringLiteral("OBJ_CODE"), code)
                .setInt(QStringLiteral("OBJ_ID"), code)
                .setInt(QStringLiteral("LA_CODE"), o.layer);
            if (points.isEmpty()) {
                for (const char *c : {"OBJ_MIN_TOP", "OBJ_MIN_LEFT", "OBJ_MIN_BOTTOM", "OBJ_MIN_RIGHT"})
                    objects.setNull(QString::fromLatin1(c));
            } else {
                objects.setInt(QStringLiteral("OBJ_MIN_TOP"), top)
                    .setInt(QStringLiteral("OBJ_MIN_LEFT"), left)
                    .setInt(QStringLiteral("OBJ_MIN_BOTTOM"), bottom)
                    .setInt(QStringLiteral("OBJ_MIN_RIGHT"), right);
            }
            objects.setInt(QStringLiteral("OBJ_MAX_TOP"), slice.offset)
                .setInt(QStringLiteral("OBJ_MAX_BOTTOM"), slice.length)
                .exec();
            for (const ObjectTag &t : o.tags)
                tags.setInt(QStringLiteral("OBJ_CODE"), code)
                    .setInt(QStringLiteral("TA_CODE"), t.code)
                    .set(QStringLiteral("TA_VALUE"), t.value)
                    .exec();
            // An object with a negative street index gets no OBJ_ADRS row; otherwise the index is
            // turned into that street's code.
            if (o.street >= 0)
                addresses.setInt(QStringLiteral("OBJ_CODE"), code)
                    .setInt(QStringLiteral("UL_CODE"), m.streets[o.street].code)
                    .exec();
        }
        // The blob is complete only after the loop, so it goes into a separate OBJECTS row with
        // code mainRecordCode() and OBJ_ID 0. That row uses a second statement with its own column
        // list, and an empty blob is stored as null.
        Insert main(connection, transaction, QStringLiteral("OBJECTS"),
                    cols({"OBJ_CODE", "OBJ_ID", "OBJ_POINTS"}));
        main.setInt(QStringLiteral("OBJ_CODE"), m.mainRecordCode())
            .setInt(QStringLiteral("OBJ_ID"), 0)
            .setBytesOrNull(QStringLiteral("OBJ_POINTS"), blob.blob())
            .exec();
    }

    step(QStringLiteral("transport links"));
    {
        Insert links(connection, transaction, QStringLiteral("OBJ_LINKS"),
                     cols({"OBL_CODE", "OBL_TYPE", "OBJ_CODE_1", "OBJ_CODE_2", "OBL_POS"}));
        // Link codes run on across all routes, while positions restart for each route. Routes with
        // 3 and 2 stops give OBL_CODE 1 to 5, OBL_POS 1, 2, 3, 1, 2, and m_linkCount 5. Every link
        // has type 1 and joins the route's object to one stop.
        int code = 0;
        for (const Route &r : m.routes) {
            int pos = 0;
            for (const int stop : r.stops) {
                links.setInt(QStringLiteral("OBL_CODE"), ++code)
                    .setInt(QStringLiteral("OBL_TYPE"), 1)
                    .setInt(QStringLiteral("OBJ_CODE_1"), CityModel::objectCode(r.object))
                    .setInt(QStringLiteral("OBJ_CODE_2"), CityModel::objectCode(stop))
                    .setInt(QStringLiteral("OBL_POS"), ++pos)
                    .exec();
            }
        }
        m_linkCount = code;
    }

    step(QStringLiteral("rubrics and enterprises"));
    {
        Insert rubrics(connection, transaction, QStringLiteral("RUB_SPR"),
                       cols({"RUB_CODE", "RUB_NAME", "RUB_OWNER"}));
        // A top rubric has owner 0, which is stored as null.
        for (const Rubric &r : m.rubrics)
            rubrics.setInt(QStringLiteral("RUB_CODE"), r.code)
                .set(QStringLiteral("RUB_NAME"), r.name)
                .setCodeOrNull(QStringLiteral("RUB_OWNER"), r.owner)
                .exec();
        Insert agents(connection, transaction, QStringLiteral("AGENT_SPR"), cols({"AG_CODE", "AG_FIO"}));
        for (const NamedCode &a : m.agents)
            agents.setInt(QStringLiteral("AG_CODE"), a.code).set(QStringLiteral("AG_FIO"), a.name).exec();
        Insert sources(connection, transaction, QStringLiteral("SOURCE_SPR"), cols({"SOU_CODE", "SOU_NAME"}));
        for (const NamedCode &s : m.sources)
            sources.setInt(QStringLiteral("SOU_CODE"), s.code).set(QStringLiteral("SOU_NAME"), s.name).exec();

        Insert preds(connection, transaction, QStringLiteral("PRED_SPR"),
                     cols({"GIS_PRED_CODE", "PRED_NAME",   "PRED_NAME_UKR", "UL_CODE",  "DOM",
                           "KORP",          "KV",          "POST_INDEX",    "ADRESS",   "ADRESS_UKR",
                           "PHONE",         "FAX",         "PHONE_FAX",     "WEB_SITE", "E_MAIL",
                           "RUK_FIO",       "RUK_FIO_UKR", "KONT_FIO",      "AG_CODE",  "SOU_CODE",
                           "PRED_OWNER",    "PRED_INFO",   "ANKETA_NUM",    "DOM_CODE"}));
        Insert links(connection, transaction, QStringLiteral("PRED_RUBS"),
                     cols({"GIS_PRED_CODE", "RUB_CODE", "RUB_POS"}));
        for (const Enterprise &e : m.enterprises) {
            // An enterprise with no street or no building gets a null UL_CODE or DOM_CODE through
            // the zero-means-null rule. Empty optional texts become null too, while both names are
            // always written as text.
            preds.setInt(QStringLiteral("GIS_PRED_CODE"), e.code)
                .set(QStringLiteral("PRED_NAME"), e.name)
                .set(QStringLiteral("PRED_NAME_UKR"), e.nameUk)
                .setCodeOrNull(QStringLiteral("UL_CODE"), e.street >= 0 ? m.streets[e.street].code : 0)
                .setOrNull(QStringLiteral("DOM"), e.dom)
                .setOrNull(QStringLiteral("KORP"), e.korp)
                .setOrNull(QStringLiteral("KV"), e.kv)
                .setCodeOrNull(QStringLiteral("POST_INDEX"), e.postIndex)
                .setOrNull(QStringLiteral("ADRESS"), e.address)
                .setOrNull(QStringLiteral("ADRESS_UKR"), e.addressUk)
                .setOrNull(QStringLiteral("PHONE"), e.phone)
                .setOrNull(QStringLiteral("FAX"), e.fax)
                .setOrNull(QStringLiteral("PHONE_FAX"), e.phoneFax)
                .setOrNull(QStringLiteral("WEB_SITE"), e.web)
                .setOrNull(QStringLiteral("E_MAIL"), e.email)
                .setOrNull(QStringLiteral("RUK_FIO"), e.head)
                .setOrNull(QStringLiteral("RUK_FIO_UKR"), e.headUk)
                .setOrNull(QStringLiteral("KONT_FIO"), e.contact)
                .setCodeOrNull(QStringLiteral("AG_CODE"), e.agent)
                .setCodeOrNull(QStringLiteral("SOU_CODE"), e.source)
                .setCodeOrNull(QStringLiteral("PRED_OWNER"), e.owner)
                .setOrNull(QStringLiteral("PRED_INFO"), e.about)
                .setOrNull(QStringLiteral("ANKETA_NUM"), e.anketa)
                .setCodeOrNull(QStringLiteral("DOM_CODE"),
                               e.building >= 0 ? CityModel::objectCode(e.building) : 0)
                .exec();
            // RUB_POS restarts at 1 for each enterprise and follows the order of e.rubrics.
            int pos = 0;
            for (const int rubric : e.rubrics)
                links.setInt(QStringLiteral("GIS_PRED_CODE"), e.code)
                    .setInt(QStringLiteral("RUB_CODE"), rubric)
                    .setInt(QStringLiteral("RUB_POS"), ++pos)
                    .exec();
        }
    }

    step(QStringLiteral("directory extras and pictures"));
    {
        Insert info(connection, transaction, QStringLiteral("PRED_INFO"),
                    cols({"GIS_PRED_CODE", "IN_START_LIST", "MARK_IN_LIST", "COMMENT_IN_LIST", "HURRING_LINE",
                          "TOP_BANNER", "BANNER_IN_LIST", "LOGO_ON_MAP", "INFO", "FOTO"}));
        for (const EnterpriseExtras &x : m.extras) {
            // Flags are stored as 1 or 0, and pictures that were not generated are empty and
            // stored as null.
            info.setInt(QStringLiteral("GIS_PRED_CODE"), x.enterprise)
                .setInt(QStringLiteral("IN_START_LIST"), x.inStartList ? 1 : 0)
                .setInt(QStringLiteral("MARK_IN_LIST"), x.marked ? 1 : 0)
                .setOrNull(QStringLiteral("COMMENT_IN_LIST"), x.comment)
                .setOrNull(QStringLiteral("HURRING_LINE"), x.ticker)
                .setBytesOrNull(QStringLiteral("TOP_BANNER"), x.topBanner)
                .setBytesOrNull(QStringLiteral("BANNER_IN_LIST"), x.listBanner)
                .setBytesOrNull(QStringLiteral("LOGO_ON_MAP"), x.logo)
                .setBytesOrNull(QStringLiteral("INFO"), x.info)
                .setBytesOrNull(QStringLiteral("FOTO"), x.photo)
                .exec();
        }
        Insert data(connection, transaction, QStringLiteral("DATA"), cols({"DA_CODE", "DA_VALUE"}));
        // Records 1 and 2 are inserted even when empty, as null. The entries of moreRecords
        // follow, each under its own key as DA_CODE.
        data.setInt(QStringLiteral("DA_CODE"), 1)
            .setBytesOrNull(QStringLiteral("DA_VALUE"), m.logoTable)
            .exec();
        data.setInt(QStringLiteral("DA_CODE"), 2)
            .setBytesOrNull(QStringLiteral("DA_VALUE"), m.contactsTable)
            .exec();
        for (auto it = m.moreRecords.cbegin(); it != m.moreRecords.cend(); ++it)
            data.setInt(QStringLiteral("DA_CODE"), it.key())
                .setBytesOrNull(QStringLiteral("DA_VALUE"), it.value())
                .exec();
    }
    // Committing here ends the row transaction; the generator statements below run after it.
    transaction.commit();

    // Generators continue after the codes written here, so that new rows never collide.
    step(QStringLiteral("generators"));
    // GEN_RUB_SPR_ID takes the largest rubric code, or 0 with no rubrics. The other generators
    // take the main record code, the link count, list sizes and two fixed numbers.
    int maxRubric = 0;
    for (const Rubric &r : m.rubrics)
        maxRubric = std::max(maxRubric, r.code);
    const QList<QPair<const char *, qint64>> generators{
        {"GEN_OBJECTS_ID", m.mainRecordCode()},
        {"GEN_LAYERS_ID", 200},
        {"GEN_TAGS_ID", 100},
        {"GEN_OBJ_LINKS_ID", m_linkCount},
        {"GEN_UL_SPR_ID", m.streets.size()},
        {"GEN_ULT_SPR_ID", m.streetKinds.size()},
        {"GEN_PRED_SPR_ID", m.enterprises.size()},
        {"GEN_RUB_SPR_ID", maxRubric},
    };
    for (const auto &g : generators)
        connection.executeImmediate(
            QStringLiteral("set generator %1 to %2").arg(QString::fromLatin1(g.first)).arg(g.second));
}

} // namespace gencity
