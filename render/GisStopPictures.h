#pragma once

#include <QImage>

// The two small pictures that mark public-transport stops on the map, drawn by code on a
// transparent background: Image_Ost (6 × 6) for a stop, Image_Ost_A (9 × 9) for a selected one.
QImage MakeStopPicture();
QImage MakeSelectedStopPicture();
