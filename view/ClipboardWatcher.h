#pragma once

#include <memory>

class QTime;
class QTimer;
class TMapView;

// Watches the clipboard for the point text of an object of the user layer, and shows that object
// (selected, centred) when it finds one. Acts once in the first second of each minute, and only on
// a text shaped like a point text of a size that a user object can have.
class TClipboardWatcher
{
public:
    explicit TClipboardWatcher(TMapView &view);
    ~TClipboardWatcher();

    // Looks at the clipboard every half second from now on.
    void Start();
    // One look at the clipboard at that time of day.
    void Watch(const QTime &now);

private:
    TMapView &m_view;
    std::unique_ptr<QTimer> m_timer;
    int m_minute = -1; // minute of the day of the last look, while its first second lasts
};
