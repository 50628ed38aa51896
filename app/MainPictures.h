#pragma once

#include "forms/ImageList.h"

#include <QImage>

// The main window's pictures, drawn by code: the command pictures (21 x 21) in three lists
// (normal, greyed for disabled commands, and "hot" for the history buttons under the pointer), the
// placemark picture of the signs button (19 x 19) and the tool bar separator (8 x 21).
namespace mainpictures {

// Indexes into the command picture lists.
enum MainPicture : int {
    PictureSelect = 0,
    PicturePan = 1,
    PictureZoomIn = 2,
    PictureZoomOut = 3,
    PictureMeasure = 4,
    PictureBack = 5,
    PictureForward = 6,
    PictureHelp = 7,
    PictureAbout = 8,
    PictureMiniMap = 9,
    PictureParams = 10,
    PictureSearch = 11,
    PicturePrint = 12,
    PictureNote = 13,
    PictureWholeCity = 14,
    MainPictureCount = 15,
};

constexpr int kCommandPictureSize = 21;
constexpr int kSignPictureSize = 19;
constexpr int kSplitterWidth = 8;
constexpr int kSplitterHeight = 21;

// One command picture in its normal colours; a transparent picture for an unknown index. Scale is
// a device pixel ratio: the picture keeps its logical size with that many pixels per logical one.
QImage DrawCommandPicture(int index, qreal scale = 1);

// The greyed form of a picture: grey levels, lighter and slightly faded.
QImage DisabledPicture(const QImage &picture);
// The hot form of a picture: brighter and more saturated.
QImage HotPicture(const QImage &picture);

// MainActionsImages, MainActionsImagesNA and MainActionsImagesA.
forms::ImageList MainActionsImages();
forms::ImageList MainActionsImagesNA();
forms::ImageList MainActionsImagesA();

// ImageList_Signs: picture 0 is the placemark, 1 to 18 the other placemark icons.
forms::ImageList SignsImages();

// The picture of MainMenuSplitterImg: an etched vertical line.
QImage MenuSplitterPicture();

} // namespace mainpictures
