#include "db/DbError.h"

namespace db {

Error::Error(const QString &message, int sqlCode, int gdsCode)
    : std::runtime_error(message.toStdString()), m_message(message), m_sqlCode(sqlCode), m_gdsCode(gdsCode)
{}

} // namespace db
