/*
 * Turns picture templates, rows of key characters with a colour for each key, into indexed Qt
 * images, and finds pictures by kind and id. LoadPicture prefers a template and tries encoded
 * image data for bitmaps alone; LoadIconPicture builds on it.
 */
#include "cmn/framework/Pictures.h"

#include "cmn/framework/ResourceLibraryFile.h"

#include <QPixmap>

namespace framework {

QImage PictureImage(const resources::PictureTemplate& picture)
{
    const int width = picture.Width();
    const int height = picture.Height();
    if (width <= 0 || height <= 0)
        return QImage();
    QImage image(width, height, QImage::Format_Indexed8);
    QVector<QRgb> table;
    int index[256];
    std::fill(std::begin(index), std::end(index), -1);
    for (const resources::PictureColour& colour : picture.colours) {
        // Keys are taken as unsigned char so that a character above 127 cannot give a negative
        // index.
        index[static_cast<unsigned char>(colour.key)] = static_cast<int>(table.size());
        table.push_back(qRgb(static_cast<int>((colour.rgb >> 16) & 0xFF), static_cast<int>((colour.rgb >> 8) & 0xFF),
                             static_cast<int>(colour.rgb & 0xFF)));
    }
    int clear = -1;
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        const std::string& row = picture.rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            int entry = index[static_cast<unsigned char>(row[static_cast<std::size_t>(x)])];
            if (entry < 0) {
                // The transparent entry is added once, at the first pixel whose key has no colour:
                // with three colours it becomes entry 3.
                if (clear < 0) {
                    clear = static_cast<int>(table.size());
                    table.push_back(qRgba(0, 0, 0, 0));
                }
                entry = clear;
            }
            line[x] = static_cast<uchar>(entry);
        }
    }
    // The table is set after the pixels because the loop may still have added the transparent
    // entry.
    image.setColorTable(table);
    return image;
}

QImage LoadPicture(resources::PictureKind kind, int id)
{
    if (const resources::PictureTemplate* picture = resources::FindPicture(kind, id))
        return PictureImage(*picture);
    QImage image;
    if (kind == resources::PictureKind::Bitmap) {
        if (const std::string* bytes = resources::FindImage(id))
            image.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<int>(bytes->size()));
    }
    return image;
}

QIcon LoadIconPicture(int id)
{
    const QImage image = LoadPicture(resources::PictureKind::Icon, id);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

QVector<QRgb> BitmapPalette(const QImage& bitmap)
{
    QVector<QRgb> table = bitmap.colorTable();
    if (!table.isEmpty()) {
        if (table.size() > 256)
            table.resize(256);
        return table;
    }
    table.reserve(256);
    // Entry 77, for example, gets red 5 x 32 = 160, green 1 x 32 = 32 and blue 1 x 64 = 64.
    for (int i = 0; i < 256; ++i)
        table.push_back(qRgb((i % 8) * 32, ((i / 8) % 8) * 32, (i / 64) * 64));
    return table;
}

}  // namespace framework
