#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class TDirectoryPanel;
class TGisMarks;
class TGisNotes;
class TGisSigns;
class TMapView;

namespace forms {
class ImageList;
}

// The main window's side of the user notes, the placemarks and the result marks: it makes them
// (the map view's overlay stack owns them), carries out their commands (the notes and placemark
// switches, the notes mode, "Отобразить на карте", "Снять пометку объектов", a click on a mark) and
// saves them at close.
class TMainOverlayCommands : public QObject
{
    Q_OBJECT

public:
    static inline const QString NotesFileName = QStringLiteral("notes.txt");
    static inline const QString SignsFileName = QStringLiteral("signs.txt");

    using ActionLookup = std::function<QAction *(const QString &name)>;
    TMainOverlayCommands(TMapView &view, TDirectoryPanel &panel, ActionLookup action, QObject *parent);

    // Connects the commands to their actions and the mark clicks of the map.
    void ConnectCommands();
    // Creates the notes, the placemarks with these icons and the result marks in the current folder.
    void CreateOverlays(const forms::ImageList &signIcons);

    // None before CreateOverlays.
    TGisNotes *Notes() const { return m_notes; }
    TGisSigns *Signs() const { return m_signs; }
    TGisMarks *Marks() const { return m_marks; }

    // "Полные заметки" while the simple mode is on, else "Простые заметки".
    QString NotesModeCaption() const;

    void NotesSwitch();     // Action_Notes_Switch
    void NotesModeSwitch(); // Action_Notes_Mode_Switch
    void SignsSwitch();     // Action_Signs_Switch
    void ShowOnMap();       // Action_ShowOnMap
    void MarksClear();      // Action_Marks_Clear
    // A left click on the mark of result row index.
    void MarkClicked(int index);

    // Saves the notes and, when the settings ask for it, the placemarks; the message for the user
    // when either could not be written, else an empty text.
    QString SaveAtClose();

private:
    TMapView &m_view;
    TDirectoryPanel &m_panel;
    ActionLookup m_action;
    TGisNotes *m_notes = nullptr;
    TGisSigns *m_signs = nullptr;
    TGisMarks *m_marks = nullptr;
};
