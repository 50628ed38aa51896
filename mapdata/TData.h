#pragma once

#include "db/Connection.h"
#include "db/Query.h"
#include "db/StoredProc.h"
#include "db/Transaction.h"
#include "map/GisBaseRect.h"
#include "map/GisTagReader.h"

#include <QString>

// The map data module: the connection to the map database, its two transactions, and the queries
// and procedures with which the map is read: the object rows and the point blob for the loader,
// tags and street names for labels, the base rectangle, the route-to-stop links, and the map
// searches (streets and named areas, houses, stops, enterprises of a house). One instance lives
// from start-up to exit.
class TData : public TGisTagReader
{
public:
    TData();
    ~TData() override;
    TData(const TData &) = delete;
    TData &operator=(const TData &) = delete;

    // The process-wide instance, or null before start-up made one.
    static TData *instance();

    // Opens ibdGis; ibdGisBeforeConnect fills the parameters first. Throws db::Error.
    void Connect();

    // Fills user, password or login prompt and database name from the settings file.
    void ibdGisBeforeConnect(db::Connection &connection);

    // The base rectangle of the point encoding (ALL_OBJ_MIN_RECT_GEO).
    TGisBaseRect GetBaseRect();

    struct TMapSize
    {
        double width = 0;  // right - left
        double height = 0; // top - bottom
    };
    TMapSize GetMapSize();

    // Pixel corrections that give a box of w × h pixels the map's aspect ratio: the longer side
    // stays and the other one changes by the returned amount. Both 0 for a square box and for a map
    // without extent.
    struct TSizeCorrection
    {
        int dw = 0;
        int dh = 0;
    };
    TSizeCorrection FitSizeToMapAspect(int w, int h);

    // TAG_GET's TA_VALUE (language 0) or TA_VALUE_RU (language 1) of one tag of one object. A ta
    // code of 0 is looked up from the ta id first; an unknown id gives an empty text.
    QString ReadTag(int objCode, int taCode, int taId, int language) override;
    // TA_CODE of the tag whose TA_ID is taId; 0 when there is none.
    int TagCodeById(int taId);
    StreetName ReadStreetName(int objCode) override;

    // Selects into ibqLin the links of one type from one object.
    void OpenLinks(int objCode, int linkType);
    // Deletes every link of one type and commits.
    void DeleteLinks(int linkType);
    // After a row was appended to the link query: the row takes the query's parameter values
    // (OBJ_CODE_1, OBL_TYPE of the current selection).
    void AllAfterInsert(db::Query &query);
    // Appends a link from the selected object of ibqLin to objCode2 and commits it in ibtGisW.
    void InsertLink(int objCode2);

    // The enterprises of one building into ibqPByDSrch.
    void OpenPredsByDom(int domCode);
    // Houses into ibqDSrch: of the street with that code, or (code 0) of the streets whose name
    // contains the street text; the house text as given (empty finds every house). Returns UL_CODE
    // of the first row, 0 when there is none.
    int SearchDoms(const QString &streetText, const QString &houseText, int ulCode);

    db::Connection ibdGis;
    db::Transaction ibtGis;  // reading and the link queries
    db::Transaction ibtGisW; // deleting and inserting links

    db::Query ibqMainObj;
    db::Query ibqObj;
    db::Query ibqTa;
    db::Query ibqObjUlName;
    db::Query ibqLin;
    db::Query ibqAllLinDel;
    db::Query ibqUSrch;
    db::Query ibqDSrch;
    db::Query ibqOstSrch;
    db::Query ibqPByDSrch;
    db::StoredProc ibsTagGet;
    db::StoredProc ibsAllObjMinRect;

private:
    void SetUpQueries();
};
