#pragma once

#include "forms/ImageList.h"

#include <QImage>

// The pictures of the information panel and the result list, drawn by code: the info and photo
// buttons of enterprise rows, the row-state images of the cards (RubTreeImgs), the four buttons of
// the list's navigation bar and the search buttons. Backgrounds are transparent.
namespace directorypictures {

constexpr int kInfoButtonWidth = 15;
constexpr int kInfoButtonHeight = 15;
constexpr int kFotoButtonWidth = 18;
constexpr int kFotoButtonHeight = 13;
constexpr int kRowImageSize = 8;
constexpr int kNavigationPictureSize = 24;
constexpr int kSearchButtonSize = 24;
constexpr int kRubSearchPictureSize = 16;

// Row-state image numbers: closed, open; + 4 for the selected row.
enum RowImage : int {
    RowImageClosed = 0,
    RowImageOpen = 1,
    RowImageSelected = 4,
};

// The info article button (InfoButImg): a blue disc with an "i".
QImage InfoButtonPicture();
// The photo button (FotoButImg): a small camera.
QImage FotoButtonPicture();
// RubTreeImgs (8 x 8): 0 closed, 1 open (grey triangles), 4 and 5 the same in the selected colour;
// 2 and 3 repeat 0 and 1.
forms::ImageList RubTreeImages();

// The navigation bar: previous list, next list, show on the map, clear the marks.
QImage ListPrevPicture();
QImage ListNextPicture();
QImage ShowOnMapPicture();
QImage ClearMarksPicture();

// Image_Search: the search button of the search page.
QImage SearchButtonPicture();
// Image1: the magnifier beside the rubric search edit.
QImage RubSearchPicture();

} // namespace directorypictures
