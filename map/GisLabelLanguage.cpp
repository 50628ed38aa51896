/*
 * Holds one label language for the whole program, starting as Russian; only the two known values
 * can be set.
 */
#include "map/GisLabelLanguage.h"

namespace {
int g_labelLanguage = GisLanguageRussian;
}

int LabelLanguage()
{
    return g_labelLanguage;
}

void SetLabelLanguage(int language)
{
    if (language == GisLanguageUkrainian || language == GisLanguageRussian)
        g_labelLanguage = language;
}
