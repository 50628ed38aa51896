#pragma once

#include <QDialog>

class QLineEdit;

// Asks for the database user name and password before connecting.
class LoginDialog : public QDialog
{
    Q_OBJECT

public:
    LoginDialog(const QString &databaseName, const QString &user, QWidget *parent = nullptr);

    QString userName() const;
    QString password() const;

    QLineEdit *userEdit() const { return m_user; }
    QLineEdit *passwordEdit() const { return m_password; }

private:
    QLineEdit *m_user;
    QLineEdit *m_password;
};
