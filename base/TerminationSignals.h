#pragma once

#include <QObject>

#include <array>
#include <csignal>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP delivered as a Qt signal in the event loop. The process handlers only
// write the signal's number to a socket pair that a QSocketNotifier watches, so that all the work
// happens on the GUI thread between events, never inside a handler or in the middle of a write.
// The embedded database engine installs handlers of its own that keep the process alive, so this
// object is created after the engine is loaded: its handlers replace the engine's, and its
// destruction puts back the ones it found. One object at a time.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    static constexpr std::array<int, 3> Numbers{SIGTERM, SIGINT, SIGHUP};

    // Throws std::runtime_error when the socket pair cannot be made or another object is alive.
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

Q_SIGNALS:
    void Received(int signalNumber);

private:
    void ReadPending();

    int m_sockets[2] = {-1, -1}; // [0] read by the notifier, [1] written by the handlers
    QSocketNotifier *m_notifier = nullptr;
    std::array<struct sigaction, Numbers.size()> m_previous{};
};
