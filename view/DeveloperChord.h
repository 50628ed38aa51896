#pragma once

#include <QSet>
#include <QtGlobal>

// What the developer chord asks for after a key.
enum class TChordCommand {
    None,                 // not a key of the chord
    Taken,                // a key of the chord that asks for nothing (arming, or not armed)
    RebuildRouteStops,    // F3
    ShowObjectByCode,     // F4
    ToggleDiagnostics,    // F5
    SelectionDiagnostics, // F6
    Redraw,               // F7
};

// The developer key chord: Ctrl+Alt+Shift+F9 arms it; the next Ctrl+Alt+F1, F3..F9 disarms it and,
// when it was armed, F3..F7 ask for their command. Knows keys only; the map view runs the commands.
class TDeveloperChord
{
public:
    // A key press as the key handlers see it.
    TChordCommand Key(int key, Qt::KeyboardModifiers modifiers);
    // A key press or release as the window sees it, with its native keysym. The X server takes the
    // press of Ctrl+Alt+F1..F12 for itself (console switching) and hands on only the release: the
    // release of a function key whose press never came stands for the press.
    TChordCommand WindowKey(bool press, int qtKey, quint32 nativeKeysym, Qt::KeyboardModifiers modifiers,
                            bool autoRepeat);
    bool Armed() const { return m_armed; }

private:
    bool m_armed = false;
    QSet<int> m_functionKeysDown; // function keys whose press the window has seen
};
