#include "map/TData.h"

#include "app/base/Settings.h"

namespace {

TData *g_instance = nullptr;

QStringList TransactionParams()
{
    return {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")};
}

} // namespace

TData::TData() : ibtGis(ibdGis, TransactionParams()), ibtGisW(ibdGis, TransactionParams())
{
    ibdGis.setParam(QStringLiteral("lc_ctype"), QStringLiteral("win1251"));
    ibdGis.setLoginPrompt(false);
    ibdGis.setBeforeConnect([this](db::Connection &connection) { ibdGisBeforeConnect(connection); });
    if (!g_instance)
        g_instance = this;
}

TData::~TData()
{
    if (g_instance == this)
        g_instance = nullptr;
}

TData *TData::instance()
{
    return g_instance;
}

void TData::Connect()
{
    ibdGis.open();
}

void TData::ibdGisBeforeConnect(db::Connection &connection)
{
    const QString user = ReadSetting(SettingKey::User);
    connection.setParam(QStringLiteral("user_name"), user.isEmpty() ? DefaultDbUser : user);

    // With the login prompt the dialog asks for the password; the stored one is never sent.
    const bool prompt = SettingFlag(ReadSetting(SettingKey::LoginPrompt));
    connection.setLoginPrompt(prompt);
    if (prompt)
        connection.removeParam(QStringLiteral("password"));
    else
        connection.setParam(QStringLiteral("password"), ReadSetting(SettingKey::Password));

    // A relative name is resolved by the engine against the current folder.
    const QString name = ReadSetting(SettingKey::DbName);
    connection.setDatabaseName(name.isEmpty() ? DefaultDbName : name);
}
