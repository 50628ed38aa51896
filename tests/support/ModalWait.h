#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace test {

// Runs action on the window of type Window once it is the visible modal window; call it before the
// call that blocks in the window's own event loop. After a long wait without it the test fails and
// whatever modal window there is gets closed, so that a failing test cannot hang.
template <typename Window> void WhenModalShows(const char *what, std::function<void(Window *)> action)
{
    auto *timer = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, [timer, started, action, what] {
        auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
        if (window && window->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(window);
        } else if (started->elapsed() > 10000) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << what << " never became the modal window";
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        }
    });
    timer->start(5);
}

} // namespace test
