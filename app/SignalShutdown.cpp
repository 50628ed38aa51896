#include "app/SignalShutdown.h"

#include "app/MainForm.h"
#include "app/SplashForm.h"
#include "base/LoadProgress.h"

#include <QAction>
#include <QCoreApplication>

TSignalShutdown::TSignalShutdown(QObject *parent) : QObject(parent)
{
    connect(&m_signals, &TerminationSignals::Received, this, &TSignalShutdown::OnSignal);
}

void TSignalShutdown::SetMainWindow(TMainForm *form)
{
    m_mainForm = form;
}

void TSignalShutdown::OnSignal(int)
{
    m_requested = true;
    if (!m_mainForm) {
        // Start-up: the loader checks the request after every row; closing the start-up window
        // ends its wait for the user's confirmation.
        RequestLoadAbort();
        if (TSplashForm *splash = SplashForm())
            splash->close();
        return;
    }
    if (!m_mainForm->isVisible())
        return;
    if (!m_closing) {
        m_closing = true;
        if (QAction *close = m_mainForm->Action(QStringLiteral("Action_Main_File_Close")))
            close->trigger();
        return;
    }
    // The close is held up, by a message box for instance.
    QCoreApplication::exit(0);
}
