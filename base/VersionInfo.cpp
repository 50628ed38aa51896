/*
 * Gives the compile-time ORIENTIR_VERSION text for both version keys and empty otherwise.
 */
#include "base/VersionInfo.h"

QString GetVersionValue(const QString &key)
{
    if (key == u"ProductVersion" || key == u"FileVersion")
        return QStringLiteral(ORIENTIR_VERSION);
    return QString();
}
