#pragma once

#include <QString>

#include <stdexcept>

namespace db {

// Raised by every database operation that fails; carries the engine's own message text.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message, int sqlCode = 0, int gdsCode = 0);

    QString message() const { return m_message; }
    // The message for the user: after a plain statement when the connection to a database server is
    // lost (the server stopped, the network gone), since the engine's words name only the symptom.
    QString userMessage() const;
    bool connectionLost() const;
    int sqlCode() const { return m_sqlCode; }
    int gdsCode() const { return m_gdsCode; }

private:
    QString m_message;
    int m_sqlCode;
    int m_gdsCode;
};

} // namespace db
