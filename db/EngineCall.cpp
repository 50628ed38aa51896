/*
 * Supplies the shared Firebird master and util interfaces, and turns a failed call's status into a
 * db::Error. The error carries the message text, decoded as UTF-8 or Windows-1251, plus the GDS
 * and SQL codes taken from the status vector.
 */
#include "db/EngineCall.h"

#include "base/Cp1251.h"

#include <QStringDecoder>

namespace db::detail {

Firebird::IMaster *Master()
{
    // Fetched once on first use. A function-local static is initialized only once, even when
    // several threads call this together.
    static Firebird::IMaster *const master = Firebird::fb_get_master_interface();
    return master;
}

Firebird::IUtil *Util()
{
    return Master()->getUtilInterface();
}

QString DecodeEngineText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return DecodeCp1251(bytes);
}

Error ErrorFromStatus(Firebird::IStatus *status)
{
    char buffer[2048] = {};
    // One byte is held back, so the zero-filled buffer always ends in a zero for the QByteArray
    // built from it.
    Util()->formatStatus(buffer, sizeof buffer - 1, status);
    QString message = DecodeEngineText(QByteArray(buffer)).trimmed();
    const ISC_STATUS *vector = status->getErrors();
    int gdsCode = 0;
    // The GDS code is read only when the vector starts with a GDS argument; otherwise it stays 0.
    if (vector && vector[0] == isc_arg_gds)
        gdsCode = int(vector[1]);
    const int sqlCode = vector ? int(isc_sqlcode(vector)) : 0;
    if (message.isEmpty())
        message = QStringLiteral("Database error %1").arg(gdsCode);
    return Error(message, sqlCode, gdsCode);
}

} // namespace db::detail
