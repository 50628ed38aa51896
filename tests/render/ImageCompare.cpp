/*
 * Checks rendered pictures against PNG references for the render tests. CompareImages converts
 * both images to 32-bit RGB and scores each pixel by its largest channel difference.
 * MatchesReference reads the reference, or writes it when it is missing or an update is asked for.
 * It then calls CompareImages, and on a mismatch saves the actual picture under the build tree so
 * it can be looked at or taken as the new reference.
 */
#include "ImageCompare.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>

namespace rendertest {

ImageDifference CompareImages(const QImage &actual, const QImage &expected, int tolerance)
{
    ImageDifference difference;
    // When the sizes differ it returns at once, so differingPixels and largestDelta stay zero and
    // mean nothing.
    if (actual.size() != expected.size()) {
        difference.sizesMatch = false;
        return difference;
    }
    // Converting both to RGB32 lets each row be read as QRgb words whatever the source formats
    // are; alpha takes no part in the delta.
    const QImage a = actual.convertToFormat(QImage::Format_RGB32);
    const QImage b = expected.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < a.height(); ++y) {
        const auto *rowA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *rowB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            // The delta is the largest of the three channel differences: (100, 100, 131) against
            // (100, 100, 100) gives 31, which exceeds a tolerance of 30 and counts.
            const int delta = std::max({std::abs(qRed(rowA[x]) - qRed(rowB[x])),
                                        std::abs(qGreen(rowA[x]) - qGreen(rowB[x])),
                                        std::abs(qBlue(rowA[x]) - qBlue(rowB[x]))});
            difference.largestDelta = std::max(difference.largestDelta, delta);
            if (delta > tolerance)
                ++difference.differingPixels;
        }
    }
    return difference;
}

::testing::AssertionResult MatchesReference(const QImage &actual, const QString &name, int tolerance,
                                            int allowedPixels)
{
    const QString referencePath =
        QStringLiteral(ORIENTIR_TEST_DATA_DIR "/render/") + name + QStringLiteral(".png");
    const bool update = qEnvironmentVariable("ORIENTIR_UPDATE_REFERENCES") == QStringLiteral("1");
    // Writing a reference always ends in a failure, so a first run never passes silently; the
    // caller must look at the file and run again.
    if (update || !QFileInfo::exists(referencePath)) {
        QDir().mkpath(QFileInfo(referencePath).absolutePath());
        if (!actual.save(referencePath, "PNG"))
            return ::testing::AssertionFailure()
                   << "could not write the reference " << referencePath.toStdString();
        return ::testing::AssertionFailure()
               << "reference " << referencePath.toStdString()
               << (update ? " rewritten (ORIENTIR_UPDATE_REFERENCES=1)" : " was missing and has been written")
               << "; look at it, commit it and run the test again";
    }
    const QImage expected(referencePath);
    if (expected.isNull())
        return ::testing::AssertionFailure() << "cannot read the reference " << referencePath.toStdString();
    const ImageDifference difference = CompareImages(actual, expected, tolerance);
    // Exactly allowedPixels differing pixels still passes.
    if (difference.sizesMatch && difference.differingPixels <= allowedPixels)
        return ::testing::AssertionSuccess();

    const QString actualPath =
        QStringLiteral(ORIENTIR_BINARY_DIR "/tests/render-actual/") + name + QStringLiteral(".png");
    QDir().mkpath(QFileInfo(actualPath).absolutePath());
    actual.save(actualPath, "PNG");
    auto failure = ::testing::AssertionFailure();
    if (!difference.sizesMatch) {
        failure << "size " << actual.width() << "x" << actual.height() << " differs from the reference's "
                << expected.width() << "x" << expected.height();
    } else {
        failure << difference.differingPixels << " pixels differ by more than " << tolerance << " (allowed "
                << allowedPixels << ", largest difference " << difference.largestDelta << ")";
    }
    return failure << "; the picture is in " << actualPath.toStdString()
                   << "; set ORIENTIR_UPDATE_REFERENCES=1 to take it as the new reference";
}

} // namespace rendertest
