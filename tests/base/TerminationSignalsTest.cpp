/*
 * Checks that a TerminationSignals object takes SIGTERM, SIGINT and SIGHUP away from handlers
 * installed before it. Each raised signal must turn into a Received(int) emission that arrives
 * only once the event loop runs, and signals raised in a row must keep their order. A second live
 * instance must throw, and destroying the object must put the earlier handlers back.
 * EarlierHandlers installs a recording handler for every number in TerminationSignals::Numbers and
 * restores the saved actions in its destructor, so each test ends with the process handlers as
 * they were.
 */
#include "base/TerminationSignals.h"

#include <QSignalSpy>
#include <QTest>

#include <array>
#include <csignal>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Written only from a signal handler, hence volatile sig_atomic_t; it holds the last signal number
// seen, and 0 means none.
volatile std::sig_atomic_t g_earlierHandlerRan = 0;

extern "C" void EarlierHandler(int number)
{
    g_earlierHandlerRan = number;
}

// A handler put in before the object, as the database engine does.
class EarlierHandlers
{
public:
    EarlierHandlers()
    {
        // Zero-initialized so that sa_flags is 0 and no other field holds leftover data.
        struct sigaction action = {};
        action.sa_handler = EarlierHandler;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < TerminationSignals::Numbers.size(); ++i)
            sigaction(TerminationSignals::Numbers[i], &action, &m_saved[i]);
    }
    ~EarlierHandlers()
    {
        for (std::size_t i = 0; i < TerminationSignals::Numbers.size(); ++i)
            sigaction(TerminationSignals::Numbers[i], &m_saved[i], nullptr);
    }

private:
    // Indexed like TerminationSignals::Numbers; the destructor gives entry i back to signal
    // Numbers[i].
    std::array<struct sigaction, TerminationSignals::Numbers.size()> m_saved{};
};

TEST(TerminationSignals, EachSignalArrivesInTheEventLoopInsteadOfTheEarlierHandler)
{
    EarlierHandlers earlier;
    // Reset after the recording handler is in place and before the object takes over, so any later
    // non-zero value comes from a call made under the object.
    g_earlierHandlerRan = 0;
    TerminationSignals handled;
    QSignalSpy received(&handled, &TerminationSignals::Received);
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        received.clear();
        ASSERT_EQ(std::raise(number), 0);
        // Nothing happens inside the handler; the number waits for the event loop.
        EXPECT_EQ(received.size(), 0);
        ASSERT_TRUE(received.wait(5000));
        ASSERT_EQ(received.size(), 1);
        EXPECT_EQ(received[0][0].toInt(), number);
    }
    EXPECT_EQ(g_earlierHandlerRan, 0) << "the earlier handlers are replaced, not called";
}

TEST(TerminationSignals, SignalsInARowAreAllDelivered)
{
    EarlierHandlers earlier;
    TerminationSignals handled;
    QSignalSpy received(&handled, &TerminationSignals::Received);
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_EQ(std::raise(SIGHUP), 0);
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_TRUE(QTest::qWaitFor([&received] { return received.size() == 3; }, 5000));
    EXPECT_EQ(received[0][0].toInt(), SIGTERM);
    EXPECT_EQ(received[1][0].toInt(), SIGHUP);
    EXPECT_EQ(received[2][0].toInt(), SIGTERM);
}

TEST(TerminationSignals, DestructionPutsBackTheEarlierHandlers)
{
    EarlierHandlers earlier;
    {
        TerminationSignals handled;
        // Constructing while another instance is alive throws; the first instance is destroyed at
        // the closing brace below.
        EXPECT_THROW(TerminationSignals second, std::runtime_error) << "one object at a time";
    }
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        g_earlierHandlerRan = 0;
        ASSERT_EQ(std::raise(number), 0);
        EXPECT_EQ(g_earlierHandlerRan, number);
    }
    // A new object may be made once the first is gone.
    TerminationSignals again;
    QSignalSpy received(&again, &TerminationSignals::Received);
    ASSERT_EQ(std::raise(SIGINT), 0);
    EXPECT_TRUE(received.wait(5000));
}

} // namespace
