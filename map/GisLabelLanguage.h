#pragma once

// The language of the names that streets, districts and named areas show on the map: one value
// for the whole program, 0 Ukrainian, 1 Russian (the initial one).
inline constexpr int GisLanguageUkrainian = 0;
inline constexpr int GisLanguageRussian = 1;

int LabelLanguage();
// Other values than 0 and 1 are ignored.
void SetLabelLanguage(int language);
