/*
 * Turns SIGTERM, SIGINT and SIGHUP into the Received Qt signal through a socket pair.
 * WriteSignalNumber, the one handler for all three, writes each signal's number as a byte to the
 * socket named by g_writeSocket. The notifier on the other end then calls ReadPending from the
 * event loop, which emits Received once per byte. The constructor prepares the socket before it
 * installs the handlers, and the destructor restores the saved handlers before it closes the
 * socket.
 */
#include "base/TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The write end for the handlers; -1 while no object exists.
volatile std::sig_atomic_t g_writeSocket = -1;

extern "C" void WriteSignalNumber(int number)
{
    // write may change errno, so it is restored for the code the signal interrupted.
    const int savedErrno = errno;
    const int socket = g_writeSocket;
    if (socket >= 0) {
        const auto byte = static_cast<unsigned char>(number);
        // A full socket means enough signals are already waiting to be read.
        [[maybe_unused]] const ssize_t written = ::write(socket, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    // g_writeSocket is -1 only while no object exists, so it also marks the one live object.
    if (g_writeSocket >= 0)
        throw std::runtime_error("Termination signals are already handled by another object");
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, m_sockets) != 0)
        throw std::runtime_error("Cannot create the socket pair for termination signals");

    m_notifier = new QSocketNotifier(m_sockets[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::ReadPending);
    // Set before sigaction, so the first delivery already finds a socket to write to.
    g_writeSocket = m_sockets[1];

    struct sigaction action = {};
    action.sa_handler = WriteSignalNumber;
    sigemptyset(&action.sa_mask);
    // The three signals are blocked while the handler runs, so their handlers never nest.
    for (const int number : Numbers)
        sigaddset(&action.sa_mask, number);
    // SA_RESTART makes interrupted system calls resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < Numbers.size(); ++i)
        ::sigaction(Numbers[i], &action, &m_previous[i]);
}

TerminationSignals::~TerminationSignals()
{
    // The handlers go back and the global is cleared before the sockets close.
    for (std::size_t i = 0; i < Numbers.size(); ++i)
        ::sigaction(Numbers[i], &m_previous[i], nullptr);
    g_writeSocket = -1;
    delete m_notifier;
    ::close(m_sockets[0]);
    ::close(m_sockets[1]);
}

void TerminationSignals::ReadPending()
{
    unsigned char numbers[16];
    for (;;) {
        // The socket does not block, so read returns -1 once it is drained, which ends the loop; a
        // burst of more than 16 bytes takes several passes.
        const ssize_t count = ::read(m_sockets[0], numbers, sizeof numbers);
        if (count <= 0)
            break;
        for (ssize_t i = 0; i < count; ++i)
            Q_EMIT Received(numbers[i]);
    }
}
