/*
 * Turns hexadecimal point texts into point arrays and back. DecodePointsText first checks the
 * length against PointsTextLengthLimit, then turns the hex into bytes, inflates them with
 * InflateStream under a byte limit from RecordBytesFor, and un-chains each 16-byte record against
 * the one before it. EncodePointsText chains the records from a seed, compresses them at the best
 * level and writes upper-case hex. LooksLikePointsText only checks the shape and never inflates.
 * zlib failures raise TGisCompressionError; oversized input raises TGisPointLimitError.
 */
#include "map/GisPointsText.h"

#include <QByteArray>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <zlib.h>

TGisCompressionError::TGisCompressionError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{}

namespace {

// Two little-endian 64-bit words per record, holding the bit patterns of both coordinates.
constexpr qsizetype RecordSize = 16;

// Accepts only ASCII hex digits, in either case; every other character, including non-ASCII
// digits, gives -1.
int HexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Empty when the text is not an even run of hex digits.
QByteArray HexToBytes(const QString &text)
{
    // An odd count would leave half a byte. The empty result is what DecodePointsText turns into
    // an empty array.
    if (text.isEmpty() || text.size() % 2 != 0)
        return {};
    QByteArray bytes(text.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int high = HexDigitValue(text[2 * i]);
        const int low = HexDigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return {};
        // For the pair "7F" this gives high 7 and low 15, so the byte is 7 × 16 + 15 = 127.
        bytes[i] = static_cast<char>(high * 16 + low);
    }
    return bytes;
}

[[noreturn]] void ThrowZlibError(const z_stream &stream, int code)
{
    // Uses zlib's own message when the stream set one, and otherwise the generic text for the
    // code.
    const char *text = stream.msg ? stream.msg : zError(code);
    throw TGisCompressionError(QString::fromLatin1(text));
}

// Bytes that hold maxPoints points: the seed, the points, and a part record that is ignored.
qint64 RecordBytesFor(qint64 maxPoints)
{
    // With maxPoints 2 this gives (2 + 1) × 16 + 15 = 63 bytes. A 64th byte would complete a
    // fourth record, which is a third point, so it is refused. A negative maxPoints counts as 0,
    // which leaves room for the seed only.
    return (std::max<qint64>(maxPoints, 0) + 1) * RecordSize + (RecordSize - 1);
}

// Inflates a whole zlib stream of at most limit bytes; more is refused as soon as it comes out.
QByteArray InflateStream(const QByteArray &compressed, qint64 limit, qint64 maxPoints)
{
    // Zero-initialised, so zalloc, zfree and opaque are null and zlib uses its default allocator.
    z_stream stream{};
    int code = inflateInit(&stream);
    if (code != Z_OK)
        ThrowZlibError(stream, code);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    QByteArray out;
    // Output grows in steps of four times the compressed size, at least 4096 bytes, and never past
    // one byte beyond the limit.
    const qsizetype chunk = std::max<qsizetype>(4096, compressed.size() * 4);
    for (;;) {
        // total_out counts every byte inflated so far, so it is also the write position in out.
        const auto used = static_cast<qint64>(stream.total_out);
        if (used > limit) {
            inflateEnd(&stream);
            throw TGisPointLimitError(
                QStringLiteral("The point text holds more than %1 points").arg(maxPoints));
        }
        // One byte beyond the limit is enough to know that it was passed.
        const qsizetype room = static_cast<qsizetype>(std::min<qint64>(chunk, limit + 1 - used));
        out.resize(static_cast<qsizetype>(used) + room);
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + used);
        stream.avail_out = static_cast<uInt>(room);
        code = inflate(&stream, Z_NO_FLUSH);
        // Z_STREAM_END ends the loop only when the whole stream stayed within the limit. A stream
        // ending one byte past it loops once more and is refused at the top.
        if (code == Z_STREAM_END && static_cast<qint64>(stream.total_out) <= limit)
            break;
        if (code != Z_OK && code != Z_STREAM_END) {
            // Z_BUF_ERROR here means the input ended before the stream did.
            const z_stream failed = stream;
            // The error is reported from the copy taken above, so the message comes from the
            // stream as the failing inflate left it.
            inflateEnd(&stream);
            ThrowZlibError(failed, code);
        }
    }
    // out was grown ahead of the data; this trims it to the bytes actually inflated.
    out.resize(static_cast<qsizetype>(stream.total_out));
    inflateEnd(&stream);
    return out;
}

// Builds the value from the last byte down, so byte 0 becomes the least significant. The bytes 01
// 00 00 00 00 00 00 00 read as 1.
std::uint64_t ReadLittleEndian64(const char *bytes)
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

// Appends the least significant byte first, the inverse of ReadLittleEndian64.
void AppendLittleEndian64(QByteArray &bytes, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i) {
        bytes.append(static_cast<char>(value & 0xFF));
        value >>= 8;
    }
}

// Works on the exact bit pattern, so XOR chaining gives back the same bits for every double.
std::uint64_t Bits(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

double FromBits(std::uint64_t bits)
{
    return std::bit_cast<double>(bits);
}

} // namespace

// Two hex characters per compressed byte. compressBound is the largest output zlib's compress can
// give for that many record bytes.
qsizetype PointsTextLengthLimit(qint64 maxPoints)
{
    // Stored blocks are the worst any compressor produces; compressBound covers them.
    return 2 * static_cast<qsizetype>(compressBound(static_cast<uLong>(RecordBytesFor(maxPoints))));
}

bool LooksLikePointsText(const QString &text, qint64 maxPoints)
{
    // The minimum of 4 characters covers the two header bytes read below.
    if (text.size() < 4 || text.size() % 2 != 0 || text.size() > PointsTextLengthLimit(maxPoints))
        return false;
    for (const QChar c : text) {
        if (HexDigitValue(c) < 0)
            return false;
    }
    // A zlib header: deflate with a window of at most 32 KB, and a check on both bytes.
    const int method = HexDigitValue(text[0]) * 16 + HexDigitValue(text[1]);
    const int flags = HexDigitValue(text[2]) * 16 + HexDigitValue(text[3]);
    // For the header bytes 0x78 0x9C, method 0x78 has method 8 and window field 7, and 0x789C =
    // 30876 = 31 × 996, so the check passes.
    return (method & 0x0F) == 8 && (method >> 4) <= 7 && (method * 256 + flags) % 31 == 0;
}

TGisPointArray DecodePointsText(const QString &text, qint64 maxPoints)
{
    // Checked before the hex is decoded, so an oversized text is refused before anything is
    // allocated for it.
    if (text.size() > PointsTextLengthLimit(maxPoints))
        throw TGisPointLimitError(QStringLiteral("A point text of %1 characters is longer than the %2 "
                                                 "characters that %3 points can take")
                                      .arg(text.size())
                                      .arg(PointsTextLengthLimit(maxPoints))
                                      .arg(maxPoints));
    const QByteArray compressed = HexToBytes(text);
    // An empty result here also covers an odd length and a non-hex character.
    if (compressed.isEmpty())
        return {};
    // Going past this byte limit means more than maxPoints points, so inflating stops as soon as
    // that happens.
    const QByteArray records = InflateStream(compressed, RecordBytesFor(maxPoints), maxPoints);
    // Fewer than 16 bytes do not hold even the seed.
    if (records.size() < RecordSize)
        return {};
    // Bytes of an incomplete last record are dropped. For example, 40 bytes give 2 full records:
    // the seed and one point.
    const qsizetype count = records.size() / RecordSize - 1;
    TGisPointArray points(static_cast<std::size_t>(count));
    for (qsizetype j = 0; j < count; ++j) {
        // Record 0 is the seed; point j is record j + 1, chained with record j as stored.
        const char *previous = records.constData() + j * RecordSize;
        const char *current = previous + RecordSize;
        // Crosswise: the stored vertical word is XORed with the previous record's stored
        // horizontal word, and the other way round. This undoes EncodePointsText, which chains
        // against the previous stored words, not the plain coordinates.
        const std::uint64_t vertical = ReadLittleEndian64(current) ^ ReadLittleEndian64(previous + 8);
        const std::uint64_t horizontal = ReadLittleEndian64(current + 8) ^ ReadLittleEndian64(previous);
        points[static_cast<std::size_t>(j)] = MakePoint(FromBits(vertical), FromBits(horizontal));
    }
    return points;
}

// Writes the seed unchanged as record 0, then each point chained to the record before it.
// compress2 puts a zlib header in front, which LooksLikePointsText accepts.
QString EncodePointsText(const TGisPointArray &points, const TGisPoint &seed)
{
    QByteArray records;
    records.reserve(static_cast<qsizetype>(points.size() + 1) * RecordSize);
    // The chaining state holds the stored, already chained words, so each record depends on every
    // record before it.
    std::uint64_t previousVertical = Bits(seed.X);
    std::uint64_t previousHorizontal = Bits(seed.Y);
    AppendLittleEndian64(records, previousVertical);
    AppendLittleEndian64(records, previousHorizontal);
    for (const TGisPoint &p : points) {
        const std::uint64_t vertical = Bits(p.X) ^ previousHorizontal;
        const std::uint64_t horizontal = Bits(p.Y) ^ previousVertical;
        AppendLittleEndian64(records, vertical);
        AppendLittleEndian64(records, horizontal);
        previousVertical = vertical;
        previousHorizontal = horizontal;
    }
    // size goes in as the buffer's capacity and comes back as the compressed length, which the
    // resize below uses.
    uLongf size = compressBound(static_cast<uLong>(records.size()));
    QByteArray compressed(static_cast<qsizetype>(size), Qt::Uninitialized);
    const int code = compress2(reinterpret_cast<Bytef *>(compressed.data()), &size,
                               reinterpret_cast<const Bytef *>(records.constData()),
                               static_cast<uLong>(records.size()), Z_BEST_COMPRESSION);
    if (code != Z_OK)
        throw TGisCompressionError(QString::fromLatin1(zError(code)));
    compressed.resize(static_cast<qsizetype>(size));
    // toHex gives two digits per byte. The reader accepts either case.
    return QString::fromLatin1(compressed.toHex().toUpper());
}
