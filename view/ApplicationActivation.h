#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <optional>

// Tells when the program as a whole loses or regains the keyboard focus. Qt's application state
// also turns inactive while a window manager grabs the keyboard for a moment: while it moves or
// resizes one of the program's windows (a press on a caption starts that) or shows its window
// switcher. The X server's input focus stays with the program then, and this watch does not count
// it; it counts only a focus that went to another program or to none.
class TApplicationActivation : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit TApplicationActivation(QObject *parent = nullptr);
    ~TApplicationActivation() override;

    bool Active() const { return m_active; }

    // Whether the X server's input focus is on one of the program's windows; none where the
    // program does not run on X.
    static std::optional<bool> FocusIsInProgram();

Q_SIGNALS:
    void Deactivated();
    void Activated();

protected:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    bool ProgramActive() const;
    void Evaluate();

    bool m_active = false;
    bool m_evaluationQueued = false;
};
