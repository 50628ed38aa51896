#include "directory/TopBanner.h"

#include "base/DrawRoutines.h"
#include "db/DbError.h"
#include "directory/TDM.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <exception>
#include <stdexcept>

TTopBanner::TTopBanner(TDM &dm, QLabel *image, QObject *parent) : QObject(parent), m_dm(dm), m_image(image) {}

bool TTopBanner::DrawBanner(QImage &picture, const QByteArray &bitmapBytes)
{
    picture = QImage(Width, Height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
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
