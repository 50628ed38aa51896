#pragma once

#include <QString>

// Where map objects read their label texts from (the map data module implements it over the
// database). A project without a reader gives every object empty texts.
class TGisTagReader
{
public:
    virtual ~TGisTagReader() = default;

    // Value of one tag of one object: language 0 gives TA_VALUE, 1 gives TA_VALUE_RU of TAG_GET.
    virtual QString ReadTag(int objCode, int taCode, int taId, int language) = 0;

    struct StreetName {
        QString name;   // Ukrainian
        QString nameRu; // Russian
    };
    // Name of the street of an object's first address; two empty texts when there is none.
    virtual StreetName ReadStreetName(int objCode) = 0;
};
