/*
 * Wraps one Firebird attachment. Parameters are kept as "name=value" lines, which open turns into
 * a DPB by looking them up in kDpbItems; lc_ctype defaults to WIN1251 and the SQL dialect is
 * always 3. Transactions register with the connection: close detaches them before the database,
 * and destruction also makes them forget it. The lc_ctype that was sent chooses the charset that
 * encodeText and decodeText use afterwards.
 */
#include "db/Connection.h"

#include "base/Cp1251.h"
#include "db/EngineCall.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace db {

using detail::Engine;

namespace {

constexpr unsigned kCharsetNone = 0;
constexpr unsigned kCharsetUtf8 = 4;
constexpr unsigned kCharsetWin1251 = 52;

// The text before the first "=", trimmed; a line without "=" gives its whole trimmed text.
QString paramName(const QString &line)
{
    return line.section(QLatin1Char('='), 0, 0).trimmed();
}

// Everything after the first "=", untrimmed, so a value may itself contain "="; no "=" gives an
// empty value.
QString paramValue(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.mid(eq + 1);
}

// "host:/path", "host/3050:/path", "inet://host/path": a name the engine sends to a server.
bool hasServerPart(const QString &name)
{
    static const QRegularExpression server(QStringLiteral("^[A-Za-z0-9._\\-\\[\\]]{2,}(/[A-Za-z0-9_]+)?:"));
    return server.match(name).hasMatch();
}

QByteArray engineFileName(const QString &name)
{
    // Remote names go unchanged as UTF-8; local ones get "/" separators and the file-system
    // encoding.
    if (hasServerPart(name))
        return name.toUtf8();
    QString local = name;
    local.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFile::encodeName(local);
}

// Every name other than the two UTF-8 names and NONE, an empty one included, counts as
// Windows-1251.
unsigned charsetOf(const QString &lcCtype)
{
    const QString name = lcCtype.trimmed().toUpper();
    if (name == u"UTF8" || name == u"UNICODE_FSS")
        return kCharsetUtf8;
    if (name == u"NONE")
        return kCharsetNone;
    return kCharsetWin1251;
}

struct DpbItem
{
    const char *name;
    unsigned char tag;
    bool isInt;
};

// "user" and "user_name" give the same tag. Items marked isInt are sent as numbers, so a value
// that is no number sends 0.
constexpr DpbItem kDpbItems[] = {
    {"user_name", isc_dpb_user_name, false},
    {"user", isc_dpb_user_name, false},
    {"password", isc_dpb_password, false},
    {"lc_ctype", isc_dpb_lc_ctype, false},
    {"sql_role_name", isc_dpb_sql_role_name, false},
    {"num_buffers", isc_dpb_num_buffers, true},
    {"connect_timeout", isc_dpb_connect_timeout, true},
    {"force_write", isc_dpb_force_write, true},
};

} // namespace

bool SetupEmbeddedEngine(const QString &engineRoot)
{
    const QDir root(engineRoot);
    // Accepted only when the folder holds firebird.conf; FIREBIRD then names its absolute path for
    // the engine.
    if (engineRoot.isEmpty() || !QFileInfo(root.filePath(QStringLiteral("firebird.conf"))).isFile())
        return false;
    qputenv("FIREBIRD", QFile::encodeName(root.absolutePath()));
    return true;
}

struct Connection::Private
{
    QString databaseName;
    QStringList params{QStringLiteral("lc_ctype=win1251")};
    bool loginPrompt = false;
    LoginHandler loginHandler;
    std::function<void(Connection &)> beforeConnect;
    Firebird::IProvider *provider = nullptr;
    Firebird::IAttachment *attachment = nullptr;
    unsigned charset = kCharsetWin1251;
    std::vector<Transaction *> transactions;

    // Names compare case-insensitively, so "USER_NAME" matches "user_name"; the first matching
    // line wins.
    qsizetype indexOf(const QString &name) const
    {
        for (qsizetype i = 0; i < params.size(); ++i) {
            if (paramName(params[i]).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
};

Connection::Connection() : d(std::make_unique<Private>()) {}

Connection::~Connection()
{
    close();
    // A copy is walked, so the loop holds even if a call changes d->transactions.
    for (Transaction *transaction : std::vector<Transaction *>(d->transactions))
        transaction->forgetConnection();
    // The provider is released only here, so a reopen after close reuses it.
    detail::Release(d->provider);
}

QString Connection::databaseName() const
{
    return d->databaseName;
}

void Connection::setDatabaseName(const QString &name)
{
    d->databaseName = name;
}

QStringList &Connection::params()
{
    return d->params;
}

const QStringList &Connection::params() const
{
    return d->params;
}

QString Connection::param(const QString &name) const
{
    const qsizetype i = d->indexOf(name);
    return i < 0 ? QString() : paramValue(d->params[i]);
}

// An existing line is replaced in place and keeps its position; later duplicates stay.
void Connection::setParam(const QString &name, const QString &value)
{
    const QString line = name + QLatin1Char('=') + value;
    const qsizetype i = d->indexOf(name);
    if (i < 0)
        d->params.append(line);
    else
        d->params[i] = line;
}

void Connection::removeParam(const QString &name)
{
    // The lookup repeats until nothing matches, so every duplicate line goes.
    for (qsizetype i = d->indexOf(name); i >= 0; i = d->indexOf(name))
        d->params.removeAt(i);
}

bool Connection::loginPrompt() const
{
    return d->loginPrompt;
}

void Connection::setLoginPrompt(bool on)
{
    d->loginPrompt = on;
}

void Connection::setLoginHandler(LoginHandler handler)
{
    d->loginHandler = std::move(handler);
}

void Connection::setBeforeConnect(std::function<void(Connection &)> handler)
{
    d->beforeConnect = std::move(handler);
}

void Connection::open()
{
    // An open connection stays as it is, and beforeConnect is not called again.
    if (d->attachment)
        return;
    // Runs before the checks, so it can still set the name and parameters used below.
    if (d->beforeConnect)
        d->beforeConnect(*this);
    if (d->databaseName.trimmed().isEmpty())
        throw Error(QStringLiteral("No database name is set"));

    // The login prompt replaces the stored password; what the user types is sent but not kept.
    std::optional<std::pair<QString, QString>> login;
    if (d->loginPrompt) {
        // The stored user name fills the prompt; the handler must return true to go on.
        QString user = param(QStringLiteral("user_name"));
        QString password;
        if (!d->loginHandler || !d->loginHandler(user, password))
            throw Error(QStringLiteral("Вход в базу данных отменён"), 0, LoginCancelledCode);
        login.emplace(user, password);
    }

    // Stays WIN1251 unless an lc_ctype line is sent; read after the attach to choose the charset.
    QString lcCtype = QStringLiteral("WIN1251");
    Engine([&](Firebird::ThrowStatusWrapper *status) {
        Firebird::IXpbBuilder *dpb =
            detail::Util()->getXpbBuilder(status, Firebird::IXpbBuilder::DPB, nullptr, 0);
        // Disposes of the builder on every exit, also when an insert throws.
        struct DpbGuard
        {
            Firebird::IXpbBuilder *dpb;
            ~DpbGuard() { dpb->dispose(); }
        } guard{dpb};
        bool hasCtype = false;
        for (const QString &line : std::as_const(d->params)) {
            const QString name = paramName(line).toLower();
            const QString value = paramValue(line);
            // Empty names and sql_dialect lines are skipped; the dialect is added once after the
            // loop.
            if (name.isEmpty() || name == u"sql_dialect")
                continue; // the dialect is always 3
            // With a prompt, the stored user and password lines are left out; the typed pair is
            // added after the loop.
            if (login && (name == u"user_name" || name == u"user" || name == u"password"))
                continue;
            const auto item = std::find_if(std::begin(kDpbItems), std::end(kDpbItems),
                                           [&](const DpbItem &i) { return name == QLatin1String(i.name); });
            // An unlisted name stops open before any attach. For example, "role=x" throws Unknown
            // connection parameter "role".
            if (item == std::end(kDpbItems))
                throw Error(QStringLiteral("Unknown connection parameter \"%1\"").arg(paramName(line)));
            // Every lc_ctype line is sent, but the last one decides the charset.
            if (item->tag == isc_dpb_lc_ctype) {
                hasCtype = true;
                lcCtype = value.trimmed();
            }
            // Numbers come from the trimmed value. String values go untrimmed as UTF-8 bytes.
            if (item->isInt)
                dpb->insertInt(status, item->tag, value.trimmed().toInt());
            else
                dpb->insertString(status, item->tag, value.toUtf8().constData());
        }
        // Without an lc_ctype line the default is still sent, matching lcCtype.
        if (!hasCtype)
            dpb->insertString(status, isc_dpb_lc_ctype, "WIN1251");
        if (login) {
            dpb->insertString(status, isc_dpb_user_name, login->first.toUtf8().constData());
            dpb->insertString(status, isc_dpb_password, login->second.toUtf8().constData());
        }
        dpb->insertInt(status, isc_dpb_sql_dialect, 3);

        // Made on the first open and kept for later ones.
        if (!d->provider)
            d->provider = detail::Master()->getDispatcher();
        const QByteArray file = engineFileName(d->databaseName);
        // The attachment is set only if attachDatabase returns; a throw leaves it null, so open
        // may be called again.
        d->attachment = d->provider->attachDatabase(status, file.constData(), dpb->getBufferLength(status),
                                                    dpb->getBuffer(status));
    });
    // Set only after a successful attach: with lc_ctype=utf8, encodeText then gives UTF-8.
    d->charset = charsetOf(lcCtype);
}

void Connection::close()
{
    if (!d->attachment)
        return;
    // Each registered transaction is detached, through a copy of the list, before the database is.
    for (Transaction *transaction : std::vector<Transaction *>(d->transactions))
        transaction->detach();
    try {
        Engine([&](Firebird::ThrowStatusWrapper *status) { d->attachment->detach(status); });
        d->attachment = nullptr; // detach released it
    } catch (const Error &) {
        detail::Release(d->attachment); // a broken link: drop our side
    }
}

bool Connection::isConnected() const
{
    return d->attachment != nullptr;
}

void Connection::executeImmediate(const QString &sql)
{
    // Throws Error when not connected, before the text is encoded.
    Firebird::IAttachment *att = attachment();
    // Encoded with the connection's charset, which decides the bytes the engine receives.
    const QByteArray text = encodeText(sql);
    Engine([&](Firebird::ThrowStatusWrapper *status) {
        // The statement runs in a transaction of its own that is committed on success.
        Firebird::ITransaction *tra = att->startTransaction(status, 0, nullptr);
        try {
            att->execute(status, tra, 0, text.constData(), 3, nullptr, nullptr, nullptr, nullptr);
            tra->commit(status);
        } catch (...) {
            // If the rollback fails, the handle is released instead; the first error is rethrown
            // either way.
            try {
                tra->rollback(status);
            } catch (...) {
                tra->release();
            }
            throw;
        }
    });
}

// Does not depend on this connection's state or parameters. It uses a provider of its own, gives
// the new file the WIN1251 default character set and dialect 3, and sends no password when it is
// empty.
void Connection::createDatabase(const QString &fileName, const QString &user, const QString &password,
                                int pageSize)
{
    Engine([&](Firebird::ThrowStatusWrapper *status) {
        Firebird::IXpbBuilder *dpb =
            detail::Util()->getXpbBuilder(status, Firebird::IXpbBuilder::DPB, nullptr, 0);
        struct DpbGuard
        {
            Firebird::IXpbBuilder *dpb;
            ~DpbGuard() { dpb->dispose(); }
        } guard{dpb};
        dpb->insertString(status, isc_dpb_user_name, user.toUtf8().constData());
        if (!password.isEmpty())
            dpb->insertString(status, isc_dpb_password, password.toUtf8().constData());
        dpb->insertInt(status, isc_dpb_page_size, pageSize);
        dpb->insertString(status, isc_dpb_set_db_charset, "WIN1251");
        dpb->insertString(status, isc_dpb_lc_ctype, "WIN1251");
        dpb->insertInt(status, isc_dpb_sql_dialect, 3);
        Firebird::IProvider *provider = detail::Master()->getDispatcher();
        // Releases the temporary provider on success and on a throw.
        struct ProviderGuard
        {
            Firebird::IProvider *provider;
            ~ProviderGuard() { provider->release(); }
        } providerGuard{provider};
        const QByteArray file = engineFileName(fileName);
        Firebird::IAttachment *att = provider->createDatabase(
            status, file.constData(), dpb->getBufferLength(status), dpb->getBuffer(status));
        // The new attachment is detached at once, since only the file is wanted.
        att->detach(status);
    });
}

QByteArray Connection::encodeText(const QString &text) const
{
    // Every charset but UTF-8, NONE included, goes through Windows-1251.
    return d->charset == kCharsetUtf8 ? text.toUtf8() : EncodeCp1251(text);
}

QString Connection::decodeText(const QByteArray &bytes) const
{
    return d->charset == kCharsetUtf8 ? QString::fromUtf8(bytes) : DecodeCp1251(bytes);
}

unsigned Connection::charsetId() const
{
    return d->charset;
}

Firebird::IAttachment *Connection::attachment() const
{
    // Throws instead of returning null, so callers need no check of their own.
    if (!d->attachment)
        throw Error(QStringLiteral("The database is not connected"));
    return d->attachment;
}

Firebird::IMaster *Connection::master() const
{
    return detail::Master();
}

void Connection::registerTransaction(Transaction *transaction)
{
    // Duplicates are not checked.
    d->transactions.push_back(transaction);
}

void Connection::unregisterTransaction(Transaction *transaction)
{
    // Removes every entry for the transaction; a pointer that is not in the list changes nothing.
    std::erase(d->transactions, transaction);
}

} // namespace db
