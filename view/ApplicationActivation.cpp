/*
 * Reports when the program as a whole gains or loses the keyboard focus, combining Qt's
 * application state with the X server's input focus. The constructor seeds m_active and listens
 * both to applicationStateChanged and to native X events. Each focus-in or focus-out event queues
 * one Evaluate, which recomputes ProgramActive and emits Activated or Deactivated only when the
 * value changed.
 */
#include "view/ApplicationActivation.h"

#include <QGuiApplication>
#include <QWindow>

#include <cstdlib>
#include <xcb/xcb.h>

TApplicationActivation::TApplicationActivation(QObject *parent) : QObject(parent)
{
    m_active = ProgramActive();
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &TApplicationActivation::Evaluate);
    qApp->installNativeEventFilter(this);
}

TApplicationActivation::~TApplicationActivation()
{
    qApp->removeNativeEventFilter(this);
}

std::optional<bool> TApplicationActivation::FocusIsInProgram()
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    // Without an X11 interface or connection the program is not on X, so the answer is none, which
    // ProgramActive reads as inactive.
    if (!x11 || !x11->connection())
        return std::nullopt;
    xcb_connection_t *connection = x11->connection();
    xcb_get_input_focus_reply_t *reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    if (!reply)
        return std::nullopt;
    const xcb_window_t focus = reply->focus;
    // xcb allocates the reply, and the caller must free it.
    std::free(reply);
    if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT)
        return false;
    const auto windows = QGuiApplication::allWindows();
    for (const QWindow *window : windows) {
        // handle() is checked first because winId() would create a native window for a window that
        // has none.
        if (window->handle() && window->winId() == focus)
            return true;
    }
    return false;
}

bool TApplicationActivation::ProgramActive() const
{
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
        return true;
    // Qt counts a keyboard grab as a loss of focus; the X server knows better.
    return FocusIsInProgram().value_or(false);
}

void TApplicationActivation::Evaluate()
{
    // Cleared first, so that focus events arriving during the emit can queue a new evaluation.
    m_evaluationQueued = false;
    const bool active = ProgramActive();
    if (active == m_active)
        return;
    m_active = active;
    if (active)
        Q_EMIT Activated();
    else
        Q_EMIT Deactivated();
}

bool TApplicationActivation::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    // A focus that leaves the program after a grab (the window switcher's choice) changes nothing
    // in Qt's state, which turned inactive with the grab: look again at every focus change.
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The high bit marks events sent by another client; masking it off leaves the event type.
    const int type = event->response_type & ~0x80;
    if ((type == XCB_FOCUS_IN || type == XCB_FOCUS_OUT) && !m_evaluationQueued) {
        m_evaluationQueued = true;
        // Queued so that the check runs after the event is delivered, and only once for a burst of
        // focus events.
        QMetaObject::invokeMethod(this, &TApplicationActivation::Evaluate, Qt::QueuedConnection);
    }
    return false;
}
