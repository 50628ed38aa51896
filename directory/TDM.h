#pragma once

#include "db/Query.h"
#include "directory/ContactsTable.h"

#include <QByteArray>
#include <QString>

class TData;
struct TGisResultRec;

// The directory data module: every query of the enterprise directory (enterprises, rubrics, start
// list, banners, ticker texts, articles, photos, the DATA records) on the map data module's
// connection and read transaction, and the contacts table. It never writes to the database. One
// instance lives from the connection's opening to the program's end.
class TDM
{
public:
    explicit TDM(TData &data);
    ~TDM();
    TDM(const TDM &) = delete;
    TDM &operator=(const TDM &) = delete;

    TData &Data() const { return m_data; }

    // Data sources whose current row drives another query (see AllDataChange).
    enum class TDataSource { dsRub, dsPred, dsPRubs };

    // Copies DATA record daCode into stream (emptied first); ibqDa stays open. False when the record
    // is missing or empty.
    bool ReadDataBlob(QByteArray &stream, int daCode);

    // Byte size of the list banner of an enterprise, 0 when it has none. Locates its row in
    // ibqBannerInList (opened once, open until the end), so that BannerInListBytes() gives it.
    int BannerInListSize(int predCode);
    // The banner located by the last BannerInListSize; empty when that call found none.
    QByteArray BannerInListBytes();

    // Writes the enterprise's article to TempFolderPrefix() + code + an extension that fits its
    // content (InfoArticleExtension) and returns the path; an empty path when the enterprise has no
    // article or the file cannot be written. Earlier article files of the enterprise are deleted
    // first; the file appears complete or not at all.
    QString SaveInfoArticle(int predCode);
    // SaveInfoArticle, then the desktop's handler opens the file (from the program folder). False
    // when there was nothing to open.
    bool OpenInfoArticle(int predCode);

    // Puts the word condition of the text on the field expression ("b.pred_name", "c.address") into
    // ibqPSrch and opens it.
    void SearchPreds(const QString &text, const QString &fieldExpression);

    // Every non-empty ticker text, each followed by "  ***  ", in the server's order.
    QString HurringLineText();

    // Narrows ibqRub to the top rubrics whose own name or one of whose sub-rubrics' names holds
    // every word of the text (all top rubrics for an empty text) and opens it. The name condition is
    // kept in RubNameCond() and narrows ibqSRub too.
    void FilterRubrics(const QString &text);
    const QString &RubNameCond() const { return m_rubNameCond; }

    // The enterprises of one rubric into ibqRPreds (reopened only when the rubric changes).
    void OpenRubricPreds(int rubCode);

    // The current row of a data source moved (an empty field) or a field changed: ibqSRub follows
    // the current ibqRub row (dsRub), ibqPRubs the current ibqPred row (dsPred). Callers that move
    // those queries call it after each move.
    void AllDataChange(TDataSource sender, const QString &field = QString());

    // Reads the contacts table from DATA record 2; a missing or damaged record gives an empty or a
    // shorter table (see DecodeContactsTable).
    void LoadContacts();
    const TContactsTable &Contacts() const { return m_contacts; }
    // Phone, fax, e-mail and web site of the row's enterprise from the contacts table; a row
    // without an entry keeps its texts.
    void ContactOf(TGisResultRec &row) const;

    db::Query ibqPSrch;        // enterprise search; WHERE set by SearchPreds
    db::Query ibqRPreds;       // enterprises of one rubric (rub_code)
    db::Query ibqStList;       // start list
    db::Query ibqPRubs;        // rubrics of one enterprise (gis_pred_code)
    db::Query ibqRub;          // top rubrics; WHERE set by FilterRubrics
    db::Query ibqSRub;         // sub-rubrics of the current ibqRub row; WHERE set by AllDataChange
    db::Query ibqHurring;      // ticker texts
    db::Query ibqTopBanner;    // rotating top banners
    db::Query ibqBannerInList; // banners of closed cards
    db::Query ibqPInfo;        // article of one enterprise (gis_pred_code)
    db::Query ibqPFoto;        // photo of one enterprise (gis_pred_code)
    db::Query ibqDa;           // DATA records
    db::Query ibqPred;         // enterprises with their street names (not opened by the viewer)

private:
    TData &m_data;
    QString m_rubNameCond;
    bool m_bannerLocated = false;
    TContactsTable m_contacts;
};

// The extension (with its dot) under which an article is saved so that the desktop opens it: ".chm"
// for a compiled help file (it starts with "ITSF"), ".html" for an HTML page, ".txt" for plain
// text, else ".chm".
QString InfoArticleExtension(const QByteArray &article);
// Every extension InfoArticleExtension gives, for the clean-up of article files.
const QStringList &InfoArticleExtensions();

// Writes the bytes to a temporary file beside path and renames it to path when every byte is
// written: the file is there complete or not at all. False when that failed.
bool WriteInfoArticleFile(const QString &path, const QByteArray &bytes);
