#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace test {

// Records the addresses the desktop would be asked to open; install it for a scheme with
// QDesktopServices::setUrlHandler(scheme, &recorder, "open").
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl &url) { urls.append(url); }
};

} // namespace test
