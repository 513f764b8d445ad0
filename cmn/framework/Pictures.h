#pragma once

#include "cmn/framework/ResourceLibrary.h"

#include <QIcon>
#include <QImage>
#include <QVector>
#include <QRgb>

// The pictures of the resource library as Qt images: bitmaps (splash, toolbar strips)
// and icons (dialog buttons).
namespace framework {

// The picture as an 8-bit image whose colour table holds the picture's colours in the
// order they are named (clear pixels take a transparent entry of their own).
QImage PictureImage(const resources::PictureTemplate& picture);

// The picture of that kind and id in the current library; for a bitmap that the library
// lacks, the PNG or BMP image of that id in the installed resource bundle. A null image
// when there is none.
QImage LoadPicture(resources::PictureKind kind, int id);

// Icon `id` of the library; a null icon when there is none.
QIcon LoadIconPicture(int id);

// The palette a palette-based display realises for `bitmap`: its colour table (at most
// 256 entries), or, for a bitmap without one, the fixed table whose entry i has red
// (i mod 8) x 32, green ((i / 8) mod 8) x 32 and blue (i / 64) x 64.
QVector<QRgb> BitmapPalette(const QImage& bitmap);

}  // namespace framework
