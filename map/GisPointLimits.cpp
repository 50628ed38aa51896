/*
 * Builds the limit error, keeping its message as QString and for what().
 */
#include "map/GisPointLimits.h"

TGisPointLimitError::TGisPointLimitError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{}
