#include "directory/TopBanner.h"

#include "base/DrawRoutines.h"
#include "db/DbError.h"
#include "directory/TDM.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <cstdlib>
#include <exception>
#include <stdexcept>

namespace {

quint32 LittleEndian(const QByteArray &bytes, qsizetype at, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<quint8>(bytes[at + i]);
    return value;
}

// An uncompressed bitmap cut short would be drawn with its missing lines made up; one whose pixel
// data are all there, or a compressed one, goes to the bitmap reader.
bool BitmapCutShort(const QByteArray &bytes)
{
    constexpr qsizetype kHeaders = 14 + 40;
    if (bytes.size() < kHeaders || !bytes.startsWith("BM"))
        return false; // the reader refuses it
    const quint32 compression = LittleEndian(bytes, 30, 4);
    if (compression != 0 && compression != 3)
        return false;
    const qint64 offset = LittleEndian(bytes, 10, 4);
    const qint64 width = static_cast<qint32>(LittleEndian(bytes, 18, 4));
    const qint64 height = std::abs(static_cast<qint64>(static_cast<qint32>(LittleEndian(bytes, 22, 4))));
    const qint64 bits = LittleEndian(bytes, 28, 2);
    if (width <= 0 || bits == 0)
        return false;
    const qint64 stride = (width * bits + 31) / 32 * 4;
    if (offset > bytes.size())
        return true;
    // Divided rather than multiplied: a header may declare more lines than 64 bits can count.
    return height > (bytes.size() - offset) / stride;
}

} // namespace

TTopBanner::TTopBanner(TDM &dm, QLabel *image, QObject *parent) : QObject(parent), m_dm(dm), m_image(image) {}

bool TTopBanner::DrawBanner(QImage &picture, const QByteArray &bitmapBytes)
{
    picture = QImage(Width, Height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    if (BitmapCutShort(bitmapBytes))
        return false;
    try {
        DrawBlobPicture(&painter, TRect{0, 0, Width - 1, Height - 1}, bitmapBytes);
    } catch (const std::runtime_error &) {
        return false;
    }
    return true;
}

void TTopBanner::NextTopBanner()
{
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setObjectName(QStringLiteral("Timer_TopBanner"));
        m_timer->setInterval(IntervalMs);
        connect(m_timer, &QTimer::timeout, this, &TTopBanner::TimerTick);
    }
    m_timer->start();

    db::Query &query = m_dm.ibqTopBanner;
    if (!query.isActive())
        query.open();
    if (query.isEmpty())
        return;
    if (!query.next())
        query.first();
    m_predCode = static_cast<int>(query.fieldByName(QStringLiteral("gis_pred_code")).asInt());
    // A banner smaller than the place does not leave the former one showing around it.
    DrawBanner(m_picture, query.fieldByName(QStringLiteral("top_banner")).asBytes());
    if (m_image)
        m_image->setPixmap(QPixmap::fromImage(m_picture));
}

void TTopBanner::TimerTick()
{
    try {
        NextTopBanner();
    } catch (const std::exception &error) {
        m_timer->stop();
        const auto *database = dynamic_cast<const db::Error *>(&error);
        const QString message = database ? database->message() : QString::fromUtf8(error.what());
        if (ReportError)
            ReportError(message);
        else
            qWarning("%s", qUtf8Printable(message));
    }
}
