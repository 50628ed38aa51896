#pragma once

#include <QString>

#include <functional>

class QWidget;

// The application's standard error box: shows an error's message and lets the program go on.
void ShowErrorBox(QWidget *parent, const QString &message);

// Replaces what ShowErrorBox does (tests record the messages instead of opening a modal box); an
// empty handler restores the message box. Returns the former handler.
using ErrorBoxHandler = std::function<void(QWidget *parent, const QString &message)>;
ErrorBoxHandler SetErrorBoxHandler(ErrorBoxHandler handler);
