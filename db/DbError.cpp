/*
 * Implements db::Error. The constructor keeps the message text and the engine's SQL and GDS codes.
 * connectionLost sorts GDS codes into lost-connection failures, and userMessage uses that to
 * decide whether to add a prefix.
 */
#include "db/DbError.h"

namespace db {

Error::Error(const QString &message, int sqlCode, int gdsCode)
    : std::runtime_error(message.toStdString()), m_message(message), m_sqlCode(sqlCode), m_gdsCode(gdsCode)
{}

bool Error::connectionLost() const
{
    // Only the GDS code decides. A GDS code of 0, the default for errors raised outside the
    // engine, is never a lost connection.
    switch (m_gdsCode) {
    case 335544721: // network_error: unable to complete network request
    case 335544726: // net_read_err
    case 335544727: // net_write_err
    case 335544741: // lost_db_connection
    case 335544856: // att_shutdown
        return true;
    default:
        return false;
    }
}

QString Error::userMessage() const
{
    if (!connectionLost())
        return m_message;
    return QStringLiteral("Нет связи с сервером базы данных. ") + m_message;
}

} // namespace db
