#pragma once

#include "base/TerminationSignals.h"

#include <QObject>
#include <QPointer>

class TMainForm;

// Ends the program on SIGTERM, SIGINT or SIGHUP (a desktop logout, kill, a service manager) the way
// the user would end it, so that nothing the close steps save is lost.
// - During start-up (the main window is still being built): the map load stops after its current
//   row and the start-up window closes, so that the main window's creation finishes at once; the
//   caller then ends the program without showing the window. The window's placement is not
//   written, since the user never saw the window.
// - While the main window runs: its close command, with everything a close saves.
// - Another signal while the window is still closing (an error box waiting, say): the event loops
//   end, and the program goes on with its normal end.
// Create it after the database engine is loaded (see TerminationSignals).
class TSignalShutdown : public QObject
{
    Q_OBJECT

public:
    explicit TSignalShutdown(QObject *parent = nullptr);

    // The main window is built: from now on a signal closes it.
    void SetMainWindow(TMainForm *form);
    // Whether a signal has come.
    bool Requested() const { return m_requested; }

private:
    void OnSignal(int signalNumber);

    TerminationSignals m_signals;
    QPointer<TMainForm> m_mainForm;
    bool m_requested = false;
    bool m_closing = false;
};
