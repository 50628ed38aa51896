/*
 * Runs poppler's command-line tools to inspect PDF files written by the print tests. RunPoppler
 * starts a tool and records a test failure when it cannot start or exits non-zero. The other
 * helpers parse its standard output: a page rendered to PNG in a temporary folder, the page count
 * from pdfinfo, the image count from pdfimages -list, and words with their boxes from pdftotext
 * -bbox. All are inline so the header can be included by several tests.
 */
#pragma once

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <vector>

namespace apptest {

// Runs one of poppler's tools; its standard output, or a failure of the test.
inline QByteArray RunPoppler(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // On a failed start the failure is non-fatal and the output is empty. Callers then see a null
    // image, a page count of -1, an image count of -2 or no words.
    if (!process.waitForStarted(10000)) {
        ADD_FAILURE() << tool.toStdString() << " did not start (poppler-utils, scripts/install-deps.sh)";
        return QByteArray();
    }
    process.waitForFinished(60000);
    EXPECT_EQ(process.exitCode(), 0) << tool.toStdString() << ": "
                                     << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

// The first page of the PDF as pdftoppm renders it at that resolution; only the region (in those
// pixels) when one is given.
inline QImage RenderPdfPage(const QString &pdf, int dpi, const QRect &region = QRect())
{
    QTemporaryDir dir;
    // With -singlefile, pdftoppm writes the page as the stem plus ".png", with no page number
    // appended.
    const QString stem = dir.filePath(QStringLiteral("page"));
    QStringList arguments = {QStringLiteral("-r"),          QString::number(dpi),  QStringLiteral("-f"),
                             QStringLiteral("1"),           QStringLiteral("-l"),  QStringLiteral("1"),
                             QStringLiteral("-singlefile"), QStringLiteral("-png")};
    // The crop options are passed only for a valid region. Their numbers are pixels at the
    // requested dpi, not points.
    if (region.isValid()) {
        arguments << QStringLiteral("-x") << QString::number(region.x()) << QStringLiteral("-y")
                  << QString::number(region.y()) << QStringLiteral("-W") << QString::number(region.width())
                  << QStringLiteral("-H") << QString::number(region.height());
    }
    RunPoppler(QStringLiteral("pdftoppm"), arguments << pdf << stem);
    // The image is loaded before the temporary folder is removed at return. A missing file gives a
    // null image.
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

inline int PdfPageCount(const QString &pdf)
{
    const QString info = QString::fromUtf8(RunPoppler(QStringLiteral("pdfinfo"), {pdf}));
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    // -1 when the output has no "Pages:" line.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Pictures placed on the pages (pdfimages -list has two header lines).
inline int PdfImageCount(const QString &pdf)
{
    const QStringList lines =
        QString::fromUtf8(RunPoppler(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}))
            .split(u'\n', Qt::SkipEmptyParts);
    // Two lines are subtracted for the header, so empty output gives -2.
    return static_cast<int>(lines.size()) - 2;
}

// One word of the page's text with its box in points (1/72 inch), top-left origin.
struct PdfWord
{
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

inline std::vector<PdfWord> PdfWords(const QString &pdf)
{
    const QString html = QString::fromUtf8(
        RunPoppler(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    // Static, so the pattern is built once. Groups 1 to 4 are the box coordinates and group 5 is
    // the escaped text.
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<PdfWord> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString text = m.captured(5);
        // &amp; is replaced last, so "&amp;lt;" becomes "&lt;" and not "<".
        text.replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&lt;"), QLatin1String("<"));
        text.replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        words.push_back(PdfWord{text, m.captured(1).toDouble(), m.captured(2).toDouble(),
                                m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return words;
}

inline QString JoinedWords(const std::vector<PdfWord> &words)
{
    QStringList texts;
    for (const PdfWord &w : words)
        texts << w.text;
    // Joined with single spaces so callers can search for phrases that span several words.
    return texts.join(u' ');
}

} // namespace apptest
