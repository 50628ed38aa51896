// orientir-cli render [--db FILE] (--whole | --center VERTICAL,HORIZONTAL --scale S) [--size WxH]
// [--lang 0|1] [--antialias] --out FILE.png: paints the map the way the program paints its map picture, at 96
// pixels per inch, and writes it as a PNG file.

#include "CliCommand.h"
#include "CliJson.h"
#include "CliLoadedMap.h"
#include "CliOptions.h"
#include "db/DbError.h"
#include "map/GisLanguage.h"
#include "map/GisProject.h"
#include "render/GisProjectImage.h"
#include "render/GisRenderContext.h"

#include <QImage>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSize>

#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>

namespace {

// Printed under the message of every parse error, so the user sees the accepted form.
const QString RenderUsage = QStringLiteral(
    "usage: orientir-cli render [--db FILE] (--whole | --center VERTICAL,HORIZONTAL --scale S) "
    "[--size WxH] [--lang 0|1] [--antialias] --out FILE.png");

// Larger pictures than this are refused rather than left to fail in the middle of a paint.
constexpr int MaxPictureSide = 16384;

// The checked settings of one render, filled by ParseRequest. A field keeps its default when its
// option is absent.
struct RenderRequest
{
    // When set, centre and scale stay unused and RunRender derives both from the project extent.
    bool whole = false;
    TGisPoint centre;
    // Scale denominator. It stays 0 only when whole is set, since ParseRequest refuses 0
    // otherwise.
    double scale = 0;
    // Used when --size is not given.
    QSize size{1024, 768};
    // Changed only by --lang 0 or 1.
    TGisLanguage language = TGisLanguage::Russian;
    bool antialiased = false;
    QString out;
};

// Surrounding blanks are trimmed: " 2.5 " gives 2.5. Text that is not a number, or that converts
// to infinity or NaN, gives nothing.
std::optional<double> ParseNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<RenderRequest> ParseRequest(const CliArguments &arguments, QString &error)
{
    RenderRequest request;
    // The render command takes no plain words, and only the first stray word is reported.
    if (!arguments.words.isEmpty()) {
        error = QStringLiteral("unexpected argument %1").arg(arguments.words.first());
        return std::nullopt;
    }

    const std::optional<QString> centre = arguments.option(QStringLiteral("--center"));
    const std::optional<QString> scale = arguments.option(QStringLiteral("--scale"));
    // --whole is a switch, so only its presence counts.
    request.whole = arguments.option(QStringLiteral("--whole")).has_value();
    // The two ways of placing the map exclude each other, and a lone --center or --scale is
    // refused below.
    if (request.whole && (centre || scale)) {
        error = QStringLiteral("--whole cannot be combined with --center or --scale");
        return std::nullopt;
    }
    if (!request.whole) {
        if (!centre || !scale) {
            error = QStringLiteral("give either --whole or both --center and --scale");
            return std::nullopt;
        }
        // Exactly two comma-separated parts are accepted. "50.4,30.5" parses, while "1,2,3" or
        // "50.4" fails.
        const QStringList parts = centre->split(u',');
        const std::optional<double> vertical = parts.size() == 2 ? ParseNumber(parts[0]) : std::nullopt;
        const std::optional<double> horizontal = parts.size() == 2 ? ParseNumber(parts[1]) : std::nullopt;
        if (!vertical || !horizontal) {
            error = QStringLiteral("--center wants two numbers VERTICAL,HORIZONTAL, not \"%1\"").arg(*centre);
            return std::nullopt;
        }
        // The first number becomes the vertical coordinate and the second the horizontal one.
        request.centre = MakePoint(*vertical, *horizontal);
        const std::optional<double> denominator = ParseNumber(*scale);
        // A denominator of 0 or below, for example "0" or "-500", is refused.
        if (!denominator || *denominator <= 0) {
            error = QStringLiteral("--scale wants a scale denominator above 0, not \"%1\"").arg(*scale);
            return std::nullopt;
        }
        request.scale = *denominator;
    }

    if (const std::optional<QString> size = arguments.option(QStringLiteral("--size"))) {
        // Each side has at most nine digits, which keeps toInt within int. The separator is x or X
        // with no blanks, though blanks around the whole text are trimmed.
        static const QRegularExpression pattern(QStringLiteral("^(\\d{1,9})[xX](\\d{1,9})$"));
        const QRegularExpressionMatch match = pattern.match(size->trimmed());
        // A text that does not match gives 0 here, which then falls into the range error below.
        const int width = match.hasMatch() ? match.captured(1).toInt() : 0;
        const int height = match.hasMatch() ? match.captured(2).toInt() : 0;
        // "20000x100" matches the pattern but fails here, because 20000 is above MaxPictureSide.
        if (width < 1 || height < 1 || width > MaxPictureSide || height > MaxPictureSide) {
            error = QStringLiteral("--size wants WIDTHxHEIGHT in pixels, each from 1 to %1, not \"%2\"")
                        .arg(MaxPictureSide)
                        .arg(*size);
            return std::nullopt;
        }
        request.size = QSize(width, height);
    }

    if (const std::optional<QString> language = arguments.option(QStringLiteral("--lang"))) {
        // Only the exact texts "0" and "1" are accepted. The value is not trimmed, so " 1" is
        // refused.
        if (*language == u"0") {
            request.language = TGisLanguage::Ukrainian;
        } else if (*language == u"1") {
            request.language = TGisLanguage::Russian;
        } else {
            error = QStringLiteral("--lang wants 0 (Ukrainian) or 1 (Russian), not \"%1\"").arg(*language);
            return std::nullopt;
        }
    }

    request.antialiased = arguments.option(QStringLiteral("--antialias")).has_value();

    const std::optional<QString> out = arguments.option(QStringLiteral("--out"));
    // "--out=" with an empty name is refused like a missing --out.
    if (!out || out->isEmpty()) {
        error = QStringLiteral("no output file: give --out FILE.png");
        return std::nullopt;
    }
    request.out = *out;
    return request;
}

// Written under a temporary name and renamed at the end, so a failure leaves no partial file.
bool WritePng(const QImage &picture, const QString &fileName, QString &error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    // On a failed encode, a device error is reported when there is one, and cancelWriting() drops
    // the temporary file.
    if (!picture.save(&file, "PNG")) {
        error = file.error() != QFileDevice::NoError ? file.errorString()
                                                     : QStringLiteral("the PNG encoder failed");
        file.cancelWriting();
        return false;
    }
    // Only commit() puts the file under its final name, so an error here still leaves no partial
    // PNG.
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

int RunRender(const CliArguments &arguments)
{
    QString error;
    // Usage errors return BadUsage before any database work starts.
    const std::optional<RenderRequest> request = ParseRequest(arguments, error);
    if (!request) {
        CliPrintError(QStringLiteral("orientir-cli: %1\n%2").arg(error, RenderUsage));
        return CliStatus::BadUsage;
    }

    CliLoadedMap map;
    // A failed load returns its own status unchanged.
    if (const int status = map.Load(arguments); status != CliStatus::Ok)
        return status;
    const TGisProject &project = map.Project();

    // The whole city as the map view fits it: the scale at which the extent fills the picture in
    // one direction, centred on the middle of the extent.
    const TGisPoint centre =
        request->whole ? Midpoint(project.Extent().TopLeft, project.Extent().BottomRight) : request->centre;
    // For --whole, WholeExtentScale fits the project extent to the picture size. Otherwise the
    // requested denominator is used as given.
    const double scale = request->whole ? WholeExtentScale(project, request->size) : request->scale;

    // The viewport may round the scale. The JSON below reports viewport.Scale(), not the requested
    // value.
    const TGisViewport viewport = ImageViewport(request->size, centre, scale);
    TGisPaintStats stats;
    QImage picture;
    // Painting errors become text in error, so this path and the empty-picture case share one
    // report below.
    try {
        TGisMapPainter painter;
        painter.SetAntialiased(request->antialiased);
        picture = RenderProjectImage(project, viewport, request->language, &stats, painter);
    } catch (const db::Error &e) {
        error = e.message();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    // A null picture without an exception is reported as an allocation failure for the requested
    // size, for example "no memory for a picture of 16384x16384".
    if (error.isEmpty() && picture.isNull())
        error = QStringLiteral("no memory for a picture of %1x%2")
                    .arg(request->size.width())
                    .arg(request->size.height());
    if (!error.isEmpty()) {
        CliPrintError(QStringLiteral("orientir-cli: cannot paint the map: %1").arg(error));
        return CliStatus::Failed;
    }
    // The file is written only after a successful paint.
    if (!WritePng(picture, request->out, error)) {
        CliPrintError(QStringLiteral("orientir-cli: cannot write %1: %2").arg(request->out, error));
        return CliStatus::Failed;
    }

    // The scale the paint used, after rounding.
    QByteArray line = "{\"out\":" + JsonString(request->out);
    // Width and height are read from the picture that was written.
    line += ",\"width\":" + JsonNumber(picture.width()) + ",\"height\":" + JsonNumber(picture.height());
    line += ",\"scale\":" + JsonNumber(viewport.Scale());
    // The centre is the requested point or the extent midpoint, written as [X, Y].
    line += ",\"centre\":[" + JsonNumber(centre.X) + ',' + JsonNumber(centre.Y) + ']';
    // The paint statistics that RenderProjectImage filled through &stats.
    line += ",\"objects\":" + JsonNumber(stats.Objects) + ",\"drawn\":" + JsonNumber(stats.Drawn) +
            ",\"labels\":" + JsonNumber(stats.Labels) + '}';
    // The whole result is one JSON line on standard output, flushed before the status is returned.
    WriteJsonLine(line);
    std::fflush(stdout);
    return CliStatus::Ok;
}
