#pragma once

#include <QImage>

// Pictures of the start-up window, drawn for this program.

// The city at dusk with the program's title: 572 x 434.
QImage SplashBackgroundPicture();

// Number of advertising pictures; each is AdvertPictureSize.
constexpr int AdvertPictureCount = 4;
inline const QSize AdvertPictureSize(271, 143);
QImage AdvertPicture(int index);

// The OK button: 90 x 24, a green rounded button with a tick and "OK".
QImage OkButtonPicture();
