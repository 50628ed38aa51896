#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The main window's command set: every action with its caption, hint, shortcut and picture, and
// the four menus of the menu bar.
namespace maincommands {

struct TCommand
{
    QString Name;         // the action's object name, such as "Action_Tool_00"
    QString Caption;      // as shown before the first update (commands with two captions get theirs there)
    QString Hint;         // tool tip and status tip
    QChar ShortcutLetter; // Ctrl + this letter, or none
    int Picture = -1;     // index into the command picture lists, -1 for none
    bool Checkable = false;
};

// Every command, in the order of the command table.
const std::vector<TCommand> &Commands();

// The command of that name, or null.
const TCommand *FindCommand(const QString &name);

// One menu of the menu bar: its title and its items, an empty name standing for a separator.
struct TMenu
{
    QString Title;
    QStringList Items;
};

// "Файл", "Инструменты", "Вид", "Помошь".
const std::vector<TMenu> &Menus();

// The tool bars of the strip, left to right, with their commands.
struct TToolBar
{
    QString Name;
    QStringList Items;
    int Width = 0; // 0: as wide as its buttons
    int ButtonWidth = 28;
};
const std::vector<TToolBar> &ToolBars();

// The names of the six tool commands in the order of their buttons.
const QStringList &ToolCommandNames();

// Commands that stay disabled until the features behind them are wired in; Action_Params_Window
// among them is disabled by design.
const QStringList &InactiveCommandNames();

} // namespace maincommands
