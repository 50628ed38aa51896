#pragma once

#include "base/DrawRoutines.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

// The clickable parts of a result row, in hit-test order (the first part whose rectangle holds the
// pointer wins; rrtAll holds every point of the row).
enum GisResultRectType : quint8 {
    rrtSign,
    rrtInfo,
    rrtFoto,
    rrtWeb,
    rrtMail,
    rrtFax,
    rrtPhone,
    rrtAdr,
    rrtRubs,
    rrtText,
    rrtBody,
    rrtHead,
    rrtAll,
};
inline constexpr int GisResultRectCount = rrtAll + 1;

// What a row stands for.
enum TGisResultKind : quint8 {
    rkNone = 0,
    rkPred = 1,  // enterprise
    rkMarsh = 2, // public-transport route
    rkUlica = 3, // street or self-named place
    rkDom = 4,   // building
    rkOst = 5,   // public-transport stop
    rkRaj = 6,   // city district
};

// One rubric of an enterprise (RUB_CODE, RUB_NAME).
struct PredRubRec
{
    int RubCode = 0;
    QString RubName;

    bool operator==(const PredRubRec &) const = default;
};

// One row of a result list. Rows are plain values: they never refer to an open query or to a map
// object, so a row stays valid after its query is closed. Copying a row copies every member but the
// rectangles, which belong to the layout of the list that shows it (see CopyResultValues).
struct TGisResultRec
{
    quint8 Kind = rkNone;
    bool Expanded = false; // the card is open (enterprise rows)
    // Set by the owner's measuring, in client pixels of the list; an empty rectangle: the part is
    // absent.
    std::array<TRect, GisResultRectCount> Rects{};
    QString Name;
    int ObjCode = 0;            // the map object (an enterprise's building: DOM_CODE)
    std::vector<int> ExtraObjs; // further objects highlighted with the row
    int LayerCode = 0;
    int PredCode = 0; // GIS_PRED_CODE
    bool HasInfo = false;
    bool HasFoto = false;
    std::vector<PredRubRec> Rubs;
    int RubLineHeight = 0;
    QString Address;
    QString Phone;
    QString Fax;
    QString EMail;
    QString Web;
    QString Comment;
    bool Marked = false;

    TRect &Rect(GisResultRectType part) { return Rects[part]; }
    const TRect &Rect(GisResultRectType part) const { return Rects[part]; }
};

using TGisResultArray = std::vector<TGisResultRec>;

// Copies every member of a row except its rectangles, which stay as they were in the target.
inline void CopyResultValues(TGisResultRec &target, const TGisResultRec &source)
{
    const auto rects = target.Rects;
    target = source;
    target.Rects = rects;
}
