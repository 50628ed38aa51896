/*
 * Builds a small modal login form: a selectable label with the database name, a user edit
 * prefilled with the given name, and a password edit that masks its input, above OK and Cancel
 * buttons wired to accept and reject. Focus starts in the password edit when a user name was
 * given, otherwise in the user edit. Callers read userName and password after exec returns.
 */
#include "app/LoginDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

LoginDialog::LoginDialog(const QString &databaseName, const QString &user, QWidget *parent)
    : QDialog(parent), m_user(new QLineEdit(user, this)), m_password(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Вход в базу данных"));
    setObjectName(QStringLiteral("LoginDialog"));
    m_user->setObjectName(QStringLiteral("UserEdit"));
    m_password->setObjectName(QStringLiteral("PasswordEdit"));
    m_password->setEchoMode(QLineEdit::Password);

    auto *database = new QLabel(databaseName, this);
    database->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("База данных:"), database);
    form->addRow(QStringLiteral("Пользователь:"), m_user);
    form->addRow(QStringLiteral("Пароль:"), m_password);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(340);

    (user.isEmpty() ? m_user : m_password)->setFocus();
}

QString LoginDialog::userName() const
{
    // Spaces around the name are dropped; password returns its text with every character kept.
    return m_user->text().trimmed();
}

QString LoginDialog::password() const
{
    return m_password->text();
}
