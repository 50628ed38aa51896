#pragma once

#include <QImage>

// Pictures of the start-up window, drawn for this program. Sizes are in logical pixels; scale is the
// screen's device pixel ratio, the picture having that many device pixels per logical one.

// The city at dusk with the program's title: 572 x 434.
QImage SplashBackgroundPicture(qreal scale = 1);

// Number of advertising pictures; each is AdvertPictureSize.
constexpr int AdvertPictureCount = 4;
inline const QSize AdvertPictureSize(271, 143);
QImage AdvertPicture(int index, qreal scale = 1);

// The OK button: 90 x 24, a green rounded button with a tick and "OK".
QImage OkButtonPicture(qreal scale = 1);
