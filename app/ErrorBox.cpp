/*
 * Keeps one replaceable handler in a function-local static. ShowErrorBox calls it when set,
 * otherwise it opens a critical QMessageBox titled with the application name.
 */
#include "app/ErrorBox.h"

#include <QApplication>
#include <QMessageBox>

namespace {

ErrorBoxHandler &Handler()
{
    static ErrorBoxHandler handler;
    return handler;
}

} // namespace

void ShowErrorBox(QWidget *parent, const QString &message)
{
    if (Handler()) {
        Handler()(parent, message);
        return;
    }
    QMessageBox::critical(parent, QApplication::applicationName(), message);
}

ErrorBoxHandler SetErrorBoxHandler(ErrorBoxHandler handler)
{
    ErrorBoxHandler former = std::move(Handler());
    Handler() = std::move(handler);
    return former;
}
