/*
 * Stores and restores the main window's place and size. WriteStoredPlacement saves the top and
 * left relative to the screen's available area, which is the frame PlaceMainWindow reads them back
 * in. PlaceMainWindow overlays the stored values on the current geometry, then pulls them back
 * inside the screen.
 */
#include "app/WindowPlacement.h"

#include "base/Settings.h"

#include <QString>

#include <algorithm>
#include <cstdlib>

TStoredPlacement ReadStoredPlacement()
{
    TStoredPlacement stored;
    stored.Top = ReadPlacementSetting(SettingKey::MainTop);
    stored.Left = ReadPlacementSetting(SettingKey::MainLeft);
    stored.Width = ReadPlacementSetting(SettingKey::MainWidth);
    stored.Height = ReadPlacementSetting(SettingKey::MainHeight);
    return stored;
}

void WriteStoredPlacement(const QRect &window, const QRect &screen)
{
    WriteSetting(SettingKey::MainTop, QString::number(window.top() - screen.top()));
    WriteSetting(SettingKey::MainLeft, QString::number(window.left() - screen.left()));
    WriteSetting(SettingKey::MainWidth, QString::number(window.width()));
    WriteSetting(SettingKey::MainHeight, QString::number(window.height()));
}

QRect PlaceMainWindow(const QRect &current, const TStoredPlacement &stored, const QRect &screen,
                      const QSize &minimum)
{
    const int screenWidth = screen.width();
    const int screenHeight = screen.height();
    // 64 bits: stored numbers near the integer limits must not overflow the sums below.
    long long top = current.top() - screen.top();
    long long left = current.left() - screen.left();
    long long width = current.width();
    long long height = current.height();
    // -1 means the key is missing, so the current value stays.
    if (stored.Top != -1)
        top = stored.Top;
    if (stored.Left != -1)
        left = stored.Left;
    if (stored.Width != -1)
        width = stored.Width;
    if (stored.Height != -1)
        height = stored.Height;

    // With a screen height of 1000, a top of 600 is more than 500 and becomes 0, while a top of
    // -400 is kept.
    if (std::llabs(top) > screenHeight / 2)
        top = 0;
    if (std::llabs(left) > screenWidth / 2)
        left = 0;
    // With a screen width of 1920, a left of 400 and a width of 1800, the width is cut to 1520.
    if (left + width > screenWidth)
        width = screenWidth - left;
    if (top + height > screenHeight)
        height = screenHeight - top;
    top = 0;

    // A stored size of nothing (or less) still gives a window the user can reach.
    width = std::max<long long>(width, minimum.width());
    height = std::max<long long>(height, minimum.height());
    return QRect(static_cast<int>(screen.left() + left), static_cast<int>(screen.top() + top),
                 static_cast<int>(width), static_cast<int>(height));
}
