/*
 * Runs the directory data module's queries, all on the map module's connection and transaction.
 * Rubric search works in two steps: FilterRubrics stores the name condition and filters ibqRub,
 * then AllDataChange, called after each ibqRub move, narrows ibqSRub with that same condition.
 * BannerInListSize locates the row that BannerInListBytes then reads, so the two are called in
 * that order. Articles go to temporary files whose extension is guessed from their first bytes.
 */
#include "directory/TDM.h"

#include "base/Settings.h"
#include "base/ShellOpen.h"
#include "db/QueryFilter.h"
#include "db/SqlLines.h"
#include "directory/GisResultRec.h"
#include "mapdata/TData.h"

#include <QFile>
#include <QSaveFile>

#include <initializer_list>

namespace {

using db::SqlLines;

bool StartsWithNoCase(QByteArrayView text, QByteArrayView prefix)
{
    // A text shorter than the prefix never matches, which also keeps qstrnicmp inside the text.
    return text.size() >= prefix.size() && qstrnicmp(text.data(), prefix.data(), prefix.size()) == 0;
}

bool LooksLikeHtml(const QByteArray &article)
{
    // Only the first 1024 bytes count. A UTF-8 byte order mark is dropped and blanks are trimmed,
    // so a BOM, a newline and "<HTML>" still counts as HTML.
    QByteArrayView head = QByteArrayView(article).first(std::min<qsizetype>(article.size(), 1024));
    if (head.startsWith("\xEF\xBB\xBF"))
        head = head.sliced(3);
    head = head.trimmed();
    // Markers are compared ignoring case, and a page that opens with a comment is taken as HTML
    // too.
    for (const char *start : {"<!doctype html", "<html", "<head", "<body", "<!--"}) {
        if (StartsWithNoCase(head, start))
            return true;
    }
    return false;
}

// Text in any 8-bit code page or UTF-8: no control bytes but blanks and line breaks.
bool LooksLikeText(const QByteArray &article)
{
    // Only the first 4096 bytes are checked, and an empty article passes.
    const QByteArrayView head = QByteArrayView(article).first(std::min<qsizetype>(article.size(), 4096));
    for (const char c : head) {
        const auto byte = static_cast<quint8>(c);
        // Bytes 0x80 and above pass, so Windows-1251 and UTF-8 text both count; a NUL or other
        // control byte means not text.
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f')
            return false;
    }
    return true;
}

} // namespace

QString InfoArticleExtension(const QByteArray &article)
{
    if (article.startsWith("ITSF"))
        return QStringLiteral(".chm");
    // HTML is tested before plain text because an HTML page also passes the text test.
    if (LooksLikeHtml(article))
        return QStringLiteral(".html");
    if (LooksLikeText(article))
        return QStringLiteral(".txt");
    return QStringLiteral(".chm");
}

const QStringList &InfoArticleExtensions()
{
    // This must list every extension InfoArticleExtension returns, or SaveInfoArticle would leave
    // stale files it never removes.
    static const QStringList extensions{QStringLiteral(".chm"), QStringLiteral(".html"),
                                        QStringLiteral(".txt")};
    return extensions;
}

bool WriteInfoArticleFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // After a short write, commit() returns false and leaves the target path untouched.
    if (file.write(bytes) != bytes.size())
        file.cancelWriting(); // commit() then removes the temporary file
    return file.commit();
}

TDM::TDM(TData &data)
    : ibqPSrch(data.ibdGis, data.ibtGis), ibqRPreds(data.ibdGis, data.ibtGis),
      ibqStList(data.ibdGis, data.ibtGis), ibqPRubs(data.ibdGis, data.ibtGis),
      ibqRub(data.ibdGis, data.ibtGis), ibqSRub(data.ibdGis, data.ibtGis),
      ibqHurring(data.ibdGis, data.ibtGis), ibqTopBanner(data.ibdGis, data.ibtGis),
      ibqBannerInList(data.ibdGis, data.ibtGis), ibqPInfo(data.ibdGis, data.ibtGis),
      ibqPFoto(data.ibdGis, data.ibtGis), ibqDa(data.ibdGis, data.ibtGis), ibqPred(data.ibdGis, data.ibtGis),
      m_data(data)
{
    ibqPSrch.setSql(SqlLines({
        u"select b.*, c.address, d.*",
        u"from pred_spr b left outer join pred_address(b.gis_pred_code,null) c "
        u"on(c.gis_pred_code=b.gis_pred_code)",
        u"                left outer join pred_info d on(d.gis_pred_code=b.gis_pred_code)",
        u"order by b.pred_name",
    }));
    ibqRPreds.setSql(SqlLines({
        u"select b.*, c.address, d.*",
        u"from pred_rubs a left outer join pred_spr b on(b.gis_pred_code=a.gis_pred_code)",
        u"                 left outer join pred_address(b.gis_pred_code,null) c "
        u"on(c.gis_pred_code=b.gis_pred_code)",
        u"                 left outer join pred_info d on(d.gis_pred_code=a.gis_pred_code)",
        u"where (a.rub_code=:rub_code)",
        u"order by b.pred_name",
    }));
    ibqStList.setSql(SqlLines({
        u"select b.*, c.address, a.*",
        u"from pred_info a left outer join pred_spr b on(b.gis_pred_code=a.gis_pred_code)",
        u"                 left outer join pred_address(b.gis_pred_code,null) c "
        u"on(c.gis_pred_code=b.gis_pred_code)",
        u"where (a.in_start_list=1)",
        u"order by b.pred_name",
    }));
    ibqPRubs.setSql(SqlLines({
        u"select a.*, b.rub_name",
        u"from pred_rubs a left outer join rub_spr b on(b.rub_code=a.rub_code)",
        u"where (gis_pred_code=:gis_pred_code)",
        u"order by b.rub_name, a.rub_pos",
    }));
    // The alias a is needed by FilterRubrics, whose inner select refers to a.rub_code.
    ibqRub.setSql(SqlLines({u"select rub_code, rub_name", u"from rub_spr a", u"order by rub_name"}));
    ibqSRub.setSql(SqlLines({u"select *", u"from rub_spr", u"order by rub_name"}));
    ibqHurring.setSql(SqlLines({u"select a.gis_pred_code, a.hurring_line", u"from pred_info a",
                                u"where a.hurring_line is not null"}));
    ibqTopBanner.setSql(SqlLines(
        {u"select a.gis_pred_code, a.top_banner", u"from pred_info a", u"where a.top_banner is not null"}));
    ibqBannerInList.setSql(SqlLines({u"select a.gis_pred_code, a.banner_in_list", u"from pred_info a",
                                     u"where a.banner_in_list is not null"}));
    ibqPInfo.setSql(
        SqlLines({u"select a.info", u"from pred_info a", u"where a.gis_pred_code=:gis_pred_code"}));
    ibqPFoto.setSql(
        SqlLines({u"select a.foto", u"from pred_info a", u"where a.gis_pred_code=:gis_pred_code"}));
    ibqDa.setSql(SqlLines({u"select * from data"}));
    ibqPred.setSql(SqlLines(
        {u"select a.*, b.ul_name", u"from PRED_SPR a left outer join ul_spr b on(b.ul_code=a.ul_code)"}));
}

TDM::~TDM() = default;

bool TDM::ReadDataBlob(QByteArray &stream, int daCode)
{
    stream.clear();
    if (!ibqDa.isActive())
        ibqDa.open();
    // ibqDa is never reopened, so later calls read the rows fetched at its first open.
    if (!ibqDa.locate(QStringLiteral("da_code"), daCode))
        return false;
    stream = ibqDa.fieldByName(QStringLiteral("da_value")).asBytes();
    return !stream.isEmpty();
}

int TDM::BannerInListSize(int predCode)
{
    // The flag is cleared first so that a failed locate makes BannerInListBytes return empty, not
    // an earlier enterprise's banner.
    m_bannerLocated = false;
    if (!ibqBannerInList.isActive())
        ibqBannerInList.open();
    if (!ibqBannerInList.locate(QStringLiteral("gis_pred_code"), predCode))
        return 0;
    m_bannerLocated = true;
    return static_cast<int>(ibqBannerInList.fieldByName(QStringLiteral("banner_in_list")).asBytes().size());
}

QByteArray TDM::BannerInListBytes()
{
    if (!m_bannerLocated || !ibqBannerInList.isActive())
        return QByteArray();
    return ibqBannerInList.fieldByName(QStringLiteral("banner_in_list")).asBytes();
}

QString TDM::SaveInfoArticle(int predCode)
{
    // For example, code 57 gives TempFolderPrefix() + "57" plus .chm, .html or .txt.
    const QString stem = TempFolderPrefix() + QString::number(predCode);
    // An earlier article of this enterprise may have been saved under another extension.
    for (const QString &extension : InfoArticleExtensions())
        QFile::remove(stem + extension);

    // The query is closed before its parameter is set and closed again after the read, so it is
    // never left open between calls.
    ibqPInfo.close();
    ibqPInfo.param(QStringLiteral("gis_pred_code")).setInt(predCode);
    ibqPInfo.open();
    QByteArray article;
    if (ibqPInfo.first())
        article = ibqPInfo.fieldByName(QStringLiteral("info")).asBytes();
    ibqPInfo.close();
    if (article.isEmpty())
        return QString();

    const QString path = stem + InfoArticleExtension(article);
    return WriteInfoArticleFile(path, article) ? path : QString();
}

bool TDM::OpenInfoArticle(int predCode)
{
    const QString path = SaveInfoArticle(predCode);
    if (path.isEmpty())
        return false;
    return ShellOpen(path, ProgramFolder());
}

void TDM::SearchPreds(const QString &text, const QString &fieldExpression)
{
    // SearchRows calls this only for a text that gives a non-empty condition, since an empty one
    // would list every enterprise.
    const QString condition = db::FieldCondition(fieldExpression, text);
    db::ApplyQryFlt(ibqPSrch, db::TQryFltRec(), condition, true);
}

QString TDM::HurringLineText()
{
    QString text;
    ibqHurring.open();
    // Lines "A" and "B" give "A  ***  B  ***  ".
    for (bool more = ibqHurring.first(); more; more = ibqHurring.next()) {
        const QString line = ibqHurring.fieldByName(QStringLiteral("hurring_line")).asString();
        if (!line.isEmpty())
            text += line + QStringLiteral("  ***  ");
    }
    ibqHurring.close();
    return text;
}

void TDM::FilterRubrics(const QString &text)
{
    // The condition is stored before ibqRub reopens, because AllDataChange adds it to ibqSRub for
    // each top rubric.
    m_rubNameCond = db::FieldCondition(QStringLiteral("rub_name"), text);
    QString condition;
    if (m_rubNameCond.isEmpty()) {
        condition = QStringLiteral("rub_owner is null");
    } else {
        const QString subMatches =
            QStringLiteral("exists(select * from rub_spr  where (rub_owner=a.rub_code)and(") + m_rubNameCond +
            QStringLiteral("))");
        // The result is rub_owner is null and (name condition or a sub-rubric of a.rub_code
        // matches it), so a top rubric stays when its own name or any child's name matches.
        condition = db::JoinConditions(QStringLiteral("rub_owner is null"),
                                       db::JoinConditions(m_rubNameCond, subMatches, QStringLiteral("or")),
                                       QStringLiteral("and"));
    }
    db::ApplyQryFlt(ibqRub, db::TQryFltRec(), condition, true);
}

void TDM::OpenRubricPreds(int rubCode)
{
    db::SetQryParams(ibqRPreds, db::MakeQryFlt({QStringLiteral("rub_code")}, {QString::number(rubCode)}),
                     true);
}

void TDM::AllDataChange(TDataSource sender, const QString &field)
{
    // Only current-row moves are handled.
    if (!field.isEmpty())
        return;
    switch (sender) {
    case TDataSource::dsRub: {
        int code = 0;
        // A closed or empty ibqRub, no current row, or a rub_code of 0 closes ibqSRub, so no
        // sub-rubrics of an earlier rubric remain.
        if (ibqRub.isActive() && !ibqRub.isEmpty() && ibqRub.recNo() >= 0)
            code = static_cast<int>(ibqRub.fieldByName(QStringLiteral("rub_code")).asInt());
        if (code == 0) {
            ibqSRub.close();
            return;
        }
        // For example, rubric 12 with condition C gives rub_owner=12 and C. A top rubric kept for
        // its own name therefore lists only the sub-rubrics that match too.
        const QString condition = db::JoinConditions(QStringLiteral("rub_owner=") + QString::number(code),
                                                     m_rubNameCond, QStringLiteral("and"));
        db::ApplyQryFlt(ibqSRub, db::TQryFltRec(), condition, true);
        break;
    }
    case TDataSource::dsPred: {
        // ibqPRubs follows the gis_pred_code of the current ibqPred row; nothing happens while
        // ibqPred is closed.
        if (!ibqPred.isActive())
            return;
        const db::TQryFltRec filter =
            db::QryFltFromDataSet(ibqPred, {QStringLiteral("gis_pred_code")}, QStringLiteral("is null"), {});
        db::SetQryParams(ibqPRubs, filter, true);
        break;
    }
    case TDataSource::dsPRubs:
        break;
    }
}

void TDM::LoadContacts()
{
    QByteArray record;
    // A missing or empty record resets the table instead of keeping an earlier load.
    if (!ReadDataBlob(record, 2)) {
        m_contacts = TContactsTable();
        return;
    }
    m_contacts = TContactsTable(DecodeContactsTable(record));
}

void TDM::ContactOf(TGisResultRec &row) const
{
    m_contacts.ContactOf(row);
}
