/*
 * Holds the main window's command set as static tables: each command's name, caption, hint,
 * shortcut letter, picture and checkability, then the menus, the tool bars and two name lists.
 * Each table is built on its first call and lives until the program ends, so references and
 * FindCommand's pointers stay valid. Menus and tool bars refer to commands only by Name. TMainForm
 * turns every TCommand into a QAction keyed by that Name and looks the names up there, so each
 * name listed in a menu or bar must match a Name in Commands().
 */
#include "app/MainCommands.h"

#include "app/MainPictures.h"

#include <algorithm>

namespace maincommands {

using namespace mainpictures;

const std::vector<TCommand> &Commands()
{
    // Fields in order: Name, Caption, Hint, Ctrl letter, picture index (-1 for none), checkable.
    // Entries with an empty caption are reached only through a tool bar, the information panel's
    // buttons or a shortcut. The captions of the switch commands are replaced by
    // TMainForm::UpdateActions. The letters give Ctrl+P, Ctrl+M, Ctrl+F, Ctrl+D and Ctrl+S.
    static const std::vector<TCommand> commands = {
        {QStringLiteral("Action_Main_File_Print"), QStringLiteral("Печать"),
         QStringLiteral("Напечатать данный участок карты"), u'P', PicturePrint, false},
        {QStringLiteral("Action_Main_File_Close"), QStringLiteral("Выход"), QString(), QChar(), -1, false},
        {QStringLiteral("Action_Tool_00"), QStringLiteral("Выбрать"),
         QStringLiteral("Выбрать объект на карте"), QChar(), PictureSelect, true},
        {QStringLiteral("Action_Tool_03"), QStringLiteral("Переместить"), QStringLiteral("Сдвинуть карту"),
         QChar(), PicturePan, true},
        {QStringLiteral("Action_Tool_01"), QStringLiteral("Приблизить"), QStringLiteral("Приблизить карту"),
         QChar(), PictureZoomIn, true},
        {QStringLiteral("Action_Tool_02"), QStringLiteral("Отдалить"), QStringLiteral("Отдалить карту"),
         QChar(), PictureZoomOut, true},
        {QStringLiteral("Action_Tool_05"), QStringLiteral("Расчёт расстояния"),
         QStringLiteral("Измерить расстояние по карте"), QChar(), PictureMeasure, true},
        {QStringLiteral("Action_Tool_06"), QStringLiteral("Добавить заметку"),
         QStringLiteral("Поставить заметку на карту"), QChar(), PictureNote, true},
        {QStringLiteral("Action_Show_All"), QStringLiteral("Весь город"),
         QStringLiteral("Показать весь город"), QChar(), PictureWholeCity, false},
        {QStringLiteral("Action_Notes_Switch"), QStringLiteral("Заметки"), QString(), QChar(), -1, false},
        {QStringLiteral("Action_Notes_Mode_Switch"), QStringLiteral("Простые заметки"), QString(), QChar(),
         -1, false},
        {QStringLiteral("Action_Logos_Switch"), QStringLiteral("Логотипы"), QString(), QChar(), -1, false},
        {QStringLiteral("Action_Signs_Switch"), QStringLiteral("Знаки"), QString(), QChar(), -1, true},
        {QStringLiteral("Action_MiniMap_Show"), QStringLiteral("Показать миникарту"),
         QStringLiteral("Показать миникарту"), u'M', PictureMiniMap, true},
        {QStringLiteral("Action_RightPanel_Switch"), QStringLiteral("Скрыть информ. панель"), QString(),
         QChar(), -1, false},
        {QStringLiteral("Action_Map_Lang_Set"), QStringLiteral("Язык надписей"), QString(), QChar(), -1,
         false},
        {QStringLiteral("Action_Map_Antialias"), QStringLiteral("Сглаживание"),
         QStringLiteral("Рисовать карту с плавными краями линий и надписей"), QChar(), -1, true},
        {QStringLiteral("Action_Main_Help"), QStringLiteral("Справка"), QStringLiteral("Помощь"), QChar(),
         PictureHelp, false},
        {QStringLiteral("Action_Main_About"), QStringLiteral("О программе"), QStringLiteral("О программе"),
         QChar(), PictureAbout, false},
        {QStringLiteral("Action_Rug_Razr"), QStringLiteral("Поругать разработчика"),
         QStringLiteral("Написать письмо разработчику"), QChar(), -1, false},
        {QStringLiteral("Action_Help_Online"), QStringLiteral("Он-лайн версия карты"),
         QStringLiteral("Бесплатный он-лайн вариант карты Верхнеграда"), QChar(), -1, false},
        {QStringLiteral("Action_GoTo_Find_Tab"), QString(), QStringLiteral("Искать"), u'F', PictureSearch,
         false},
        {QStringLiteral("Action_Params_Window"), QString(), QStringLiteral("Окно настроек программы"),
         QChar(), PictureParams, false},
        {QStringLiteral("Action_MapLog_Prev"), QString(), QStringLiteral("Предыдущее место на карте"),
         QChar(), PictureBack, false},
        {QStringLiteral("Action_MapLog_Next"), QString(), QStringLiteral("Следующее место на карте"), QChar(),
         PictureForward, false},
        {QStringLiteral("Action_List_Prev"), QString(), QStringLiteral("Предыдущий список"), QChar(), -1,
         false},
        {QStringLiteral("Action_List_Next"), QString(), QStringLiteral("Следующий список"), QChar(), -1,
         false},
        {QStringLiteral("Action_ShowOnMap"), QString(), QStringLiteral("Отобразить на карте"), QChar(), -1,
         false},
        {QStringLiteral("Action_Marks_Clear"), QString(), QStringLiteral("Снять пометку объектов"), QChar(),
         -1, false},
        {QStringLiteral("Action_GoTo_Results"), QStringLiteral("Перейти на результ поиска"), QString(), u'D',
         -1, false},
        {QStringLiteral("Action_GoTo_Map"), QStringLiteral("Активировать карту"), QString(), u'S', -1, false},
    };
    return commands;
}

const TCommand *FindCommand(const QString &name)
{
    const auto &commands = Commands();
    // Linear search that returns the first entry with that exact name. The pointer points into the
    // static vector.
    const auto found = std::find_if(commands.begin(), commands.end(),
                                    [&name](const TCommand &command) { return command.Name == name; });
    return found == commands.end() ? nullptr : &*found;
}

const std::vector<TMenu> &Menus()
{
    // An empty QString among the items stands for a separator; BuildMenuBar adds one there.
    static const std::vector<TMenu> menus = {
        {QStringLiteral("Файл"),
         {QStringLiteral("Action_Main_File_Print"), QString(), QStringLiteral("Action_Main_File_Close")}},
        {QStringLiteral("Инструменты"),
         {QStringLiteral("Action_Tool_00"), QStringLiteral("Action_Tool_03"),
          QStringLiteral("Action_Tool_01"), QStringLiteral("Action_Tool_02"),
          QStringLiteral("Action_Tool_05"), QStringLiteral("Action_Tool_06"), QString(),
          QStringLiteral("Action_Show_All")}},
        {QStringLiteral("Вид"),
         {QStringLiteral("Action_Notes_Switch"), QStringLiteral("Action_Notes_Mode_Switch"),
          QStringLiteral("Action_Logos_Switch"), QStringLiteral("Action_Signs_Switch"),
          QStringLiteral("Action_MiniMap_Show"), QStringLiteral("Action_RightPanel_Switch"),
          QStringLiteral("Action_Map_Lang_Set"), QStringLiteral("Action_Map_Antialias")}},
        {QStringLiteral("Помошь"),
         {QStringLiteral("Action_Main_Help"), QStringLiteral("Action_Main_About"), QString(),
          QStringLiteral("Action_Rug_Razr"), QStringLiteral("Action_Help_Online")}},
    };
    return menus;
}

const std::vector<TToolBar> &ToolBars()
{
    // Fields: name, command names, width, button width. A width of 0 means buttons times button
    // width: the tools bar gives 6 times 28 = 168 and the history bar 2 times 28 = 56. The other
    // bar is fixed at 172 for its six buttons, and the signs bar at 41 for one 29-pixel button.
    static const std::vector<TToolBar> bars = {
        {QStringLiteral("ToolBar_Tools"), ToolCommandNames(), 0, 28},
        {QStringLiteral("ToolBar2_Other"),
         {QStringLiteral("Action_MiniMap_Show"), QStringLiteral("Action_Show_All"),
          QStringLiteral("Action_GoTo_Find_Tab"), QStringLiteral("Action_Params_Window"),
          QStringLiteral("Action_Main_Help"), QStringLiteral("Action_Main_About")},
         172,
         28},
        {QStringLiteral("ToolBar_History"),
         {QStringLiteral("Action_MapLog_Prev"), QStringLiteral("Action_MapLog_Next")},
         0,
         28},
        {QStringLiteral("ToolBar_Signs"), {QStringLiteral("Action_Signs_Switch")}, 41, 29},
    };
    return bars;
}

const QStringList &ToolCommandNames()
{
    // The order of the tool buttons and the Tools menu, not the numeric order of the names.
    // TMainForm puts these in one exclusive action group and names their buttons "ToolButton_"
    // plus the last two characters, e.g. "ToolButton_03".
    static const QStringList names = {QStringLiteral("Action_Tool_00"), QStringLiteral("Action_Tool_03"),
                                      QStringLiteral("Action_Tool_01"), QStringLiteral("Action_Tool_02"),
                                      QStringLiteral("Action_Tool_05"), QStringLiteral("Action_Tool_06")};
    return names;
}

const QStringList &InactiveCommandNames()
{
    // CreateActions disables each of these right after the actions are made.
    static const QStringList names = {QStringLiteral("Action_Params_Window")};
    return names;
}

} // namespace maincommands
