#pragma once

#include <QString>

#include <vector>

class TGisObject;
class TGisTagReader;

// What the description note says about the objects the select tool found under the pointer.
struct TPlaceDescription
{
    QString Text;
    // The building whose enterprises go to the result list; 0 when no building was found.
    int BuildingCode = 0;
};

// The description of a place from the objects found there, in the order found; the last one of a
// kind counts. Lines: the district ("<name> район"), the named area, the building's type, its
// street and house number, the stop. Tags are read in their Russian form; without a reader they
// are empty. An empty text when none of these kinds was found.
TPlaceDescription DescribePlace(const std::vector<TGisObject *> &found, TGisTagReader *reader);
