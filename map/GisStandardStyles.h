#pragma once

class TGisProject;

// Number of standard drawing styles; they take the style codes and indices 1 to this.
inline constexpr int GisStandardStyleCount = 15;

// Appends the 15 standard drawing styles to the project's style table (codes 1 to 15, at indices 1
// to 15 of a fresh project, after the default style 0). They are made one after another from one
// working record, so a change made for one style carries over to the following ones.
void AddStandardStyles(TGisProject &project);
