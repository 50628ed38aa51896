#pragma once

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

namespace rendertest {

// How far two pictures of one size differ: pixels whose red, green or blue differ by more than
// the tolerance, and the largest difference of any channel.
struct ImageDifference
{
    bool sizesMatch = true;
    int differingPixels = 0;
    int largestDelta = 0;
};

ImageDifference CompareImages(const QImage &actual, const QImage &expected, int tolerance);

// Compares the picture with tests/data/render/<name>.png, allowing up to allowedPixels pixels to
// differ by more than the tolerance (text edges move with the font rasteriser). When the reference
// is missing, or ORIENTIR_UPDATE_REFERENCES=1 is set, the picture is written as the new reference
// and the check fails saying so. On a mismatch the picture is kept beside the build tree's tests.
::testing::AssertionResult MatchesReference(const QImage &actual, const QString &name, int tolerance,
                                            int allowedPixels);

} // namespace rendertest
