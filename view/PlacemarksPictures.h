#pragma once

#include <QImage>

// Pictures of the map's marks, drawn by code: the beacon that marks results on the map (and shows
// a note in the simple mode), and the placemark icons (19 x 19) that a placemark chooses by number.
namespace placemarkpictures {

constexpr int kSignIconSize = 19;
constexpr int kSignIconCount = 19;
constexpr int kMayakWidth = 15;
constexpr int kMayakHeight = 25;

// A small striped beacon with its light on top: the picture Image_Mayak.
QImage MayakPicture();

// Placemark icon 1 to 18 (icon 0, the placemark itself, is the main window's); a transparent
// picture for any other number.
QImage SignIcon(int index);

} // namespace placemarkpictures
