/*
 * Turns keys into developer chord commands through one flag, m_armed, which Ctrl+Alt+Shift+F9 sets
 * and any later Ctrl+Alt chord key clears. WindowKey feeds Key from window events and uses
 * m_functionKeysDown to tell a normal release from one whose press never came.
 */
#include "view/DeveloperChord.h"

#include "view/MapViewLogic.h"

TChordCommand TDeveloperChord::Key(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers exact = ExactModifiers(modifiers);
    if (key == Qt::Key_F9 && exact == (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier)) {
        m_armed = true;
        return TChordCommand::Taken;
    }
    // The arming check above comes first, so this does not swallow Ctrl+Alt+Shift+F9.
    if (exact != (Qt::AltModifier | Qt::ControlModifier))
        return TChordCommand::None;
    switch (key) {
    case Qt::Key_F1:
    case Qt::Key_F3:
    case Qt::Key_F4:
    case Qt::Key_F5:
    case Qt::Key_F6:
    case Qt::Key_F7:
    case Qt::Key_F8:
    case Qt::Key_F9:
        break;
    default:
        return TChordCommand::None;
    }
    // Any chord key disarms, including unarmed presses and F1, F8 and F9, so one arming serves
    // exactly one chord key.
    const bool armed = m_armed;
    m_armed = false;
    if (!armed)
        return TChordCommand::Taken;
    switch (key) {
    case Qt::Key_F3:
        return TChordCommand::RebuildRouteStops;
    case Qt::Key_F4:
        return TChordCommand::ShowObjectByCode;
    case Qt::Key_F5:
        return TChordCommand::ToggleDiagnostics;
    case Qt::Key_F6:
        return TChordCommand::SelectionDiagnostics;
    case Qt::Key_F7:
        return TChordCommand::Redraw;
    default:
        return TChordCommand::Taken;
    }
}

TChordCommand TDeveloperChord::WindowKey(bool press, int qtKey, quint32 nativeKeysym,
                                         Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    const int key = ChordKeyOf(qtKey, nativeKeysym);
    const bool functionKey = key >= Qt::Key_F1 && key <= Qt::Key_F12;
    if (press) {
        if (functionKey)
            m_functionKeysDown.insert(key);
        return Key(key, modifiers);
    }
    // Pressing F5 stores it, and its release removes it and gives None. A lone release finds
    // nothing to remove and is handled as the press. Auto-repeat releases are never treated this
    // way.
    if (functionKey && !autoRepeat && !m_functionKeysDown.remove(key))
        return Key(key, modifiers);
    return TChordCommand::None;
}
