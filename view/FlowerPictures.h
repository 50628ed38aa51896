#pragma once

#include "forms/ImageList.h"

// The radial menu's pictures, drawn by code: the round button backgrounds (40 x 40) and the
// petal pictures (24 x 24).
namespace flowerpictures {

constexpr int kBackSize = 40;
constexpr int kItemSize = 24;

// BackImgs: 0 centre, 1 centre highlighted, 2 petal, 3 petal highlighted. Each is a disc as large
// as its button (radius 14 for the centre, 21 for a petal, less a pixel of edge).
forms::ImageList BackImages();

// ItemImgs: picture i for petal i; picture 0 is empty. 1 select, 2 zoom in, 3 pan, 4 measure,
// 5 mini-map, 6 search, 7 print.
forms::ImageList ItemImages();

} // namespace flowerpictures
